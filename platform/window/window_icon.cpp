// The window's icon, read from its PNG bytes.
#include "platform/window/window_icon.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace toerma {

// Decodes the built-in PNG in memory to RGBA and hands SDL a surface over those pixels; a failure
// on the way returns early and leaves the window's icon as it was.
void set_window_icon(SDL_Window* window) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, window_icon_png, window_icon_png_size)) return;
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
    png_image_free(&image);
    return;
  }
  const int width = static_cast<int>(image.width), height = static_cast<int>(image.height);
  // The surface borrows the vector's memory, so it must be freed before pixels goes; a row 32
  // pixels wide takes 128 bytes.
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), width, height, 32,
                                                         width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!icon) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace toerma
