// The icon of every window of the programs: the installed application icon, as PNG bytes built
// into the library, so that a window started from anywhere (toerma-run too, whose window the
// desktop entry does not name) shows it.
#pragma once

#include <SDL.h>

#include <cstddef>

namespace toerma {

extern const unsigned char window_icon_png[];
extern const std::size_t window_icon_png_size;

// Sets the icon on the window; nothing when it cannot be decoded.
void set_window_icon(SDL_Window* window);

}  // namespace toerma
