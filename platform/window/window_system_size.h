// The size the window system gives the window now, asked of the window system itself rather
// than taken from what SDL last asked for or was told.
#pragma once

#include <SDL.h>

#include <optional>

#include "platform/window/view_geometry.h"

namespace toerma {

// In pixels; nothing when the window system cannot be asked (then SDL's idea is all there is).
std::optional<ViewSize> window_system_size(SDL_Window* window);

}  // namespace toerma
