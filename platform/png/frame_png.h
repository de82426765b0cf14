// Frames as indexed-colour PNG files: the palette index of a pixel is its colour number 0 to 3,
// the four palette entries are the colours shown, and a pHYs chunk records the pixel proportion
// of the original screen (5 wide to 6 tall).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/devices/display.h"

namespace toerma {

// Writes the frame as write_output_file writes a file; false (with a message in *error when
// given) when the file cannot be written.
bool write_frame_png(const std::string& path, const FramePixels& frame, const ShownColours& colours,
                     std::string* error = nullptr);

// The bytes of the PNG file of a frame; empty only when memory runs out.
std::vector<std::uint8_t> frame_png_bytes(const FramePixels& frame, const ShownColours& colours);

struct PngFrame {
  FramePixels frame{};
  ShownColours colours{};
};
// Reads a PNG written by write_frame_png (320x200, indexed, at most 4 palette entries).
std::optional<PngFrame> read_frame_png(const std::string& path, std::string* error = nullptr);

}  // namespace toerma
