// Placeholder until frames are written as PNG files.
#include "platform/headless/frame_png.h"

namespace toerma {

bool write_frame_png(const std::string&, const FramePixels&, const ShownColours&, std::string* error) {
  if (error) *error = "PNG frames are not built yet";
  return false;
}

std::optional<PngFrame> read_frame_png(const std::string&, std::string* error) {
  if (error) *error = "PNG frames are not built yet";
  return std::nullopt;
}

}  // namespace toerma
