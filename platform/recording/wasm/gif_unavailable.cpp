// The WebAssembly build has no GIF encoder: a recording there fails with a clear message. The
// page records with the browser's own recorder instead.
#include "platform/recording/gif_recording.h"

namespace toerma {

struct GifRecording::Encoder {};

bool gif_recording_available() {
  return false;
}

GifRecording::GifRecording(PixelScale scale) : scale_(scale) {}
GifRecording::~GifRecording() = default;

void GifRecording::add(const RecordedFrame&) {
  error_ = "this build makes no GIF files";
}

std::optional<std::vector<std::uint8_t>> GifRecording::finish(std::string* error) {
  if (error) *error = "this build makes no GIF files";
  return std::nullopt;
}

}  // namespace toerma
