// The recording of a capture run.
#include "apps/toerma-capture/capture_recording.h"

namespace toerma {

void CaptureRecording::shown(const FramePixels& frame, const ShownColours& colours) {
  sequence_.show(now(), frame, colours);
}

void CaptureRecording::key_taken() {
  if (screen_.graphics) sequence_.key_wait(now(), screen_.frame, display_.colours);
}

std::optional<std::vector<std::uint8_t>> CaptureRecording::finish(const FramePixels& last,
                                                                  const ShownColours& colours,
                                                                  std::string* error) {
  sequence_.show(now(), last, colours);
  sequence_.finish(now());
  return gif_.finish(error);
}

}  // namespace toerma
