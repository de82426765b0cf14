// Asking X for the window's size; other window systems give SDL the size they grant.
#include "platform/window/window_system_size.h"

#if TOERMA_WINDOW_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace toerma {

std::optional<ViewSize> window_system_size([[maybe_unused]] SDL_Window* window) {
#if TOERMA_WINDOW_X11
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!window || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
    return std::nullopt;
  }
  return ViewSize{attributes.width, attributes.height};
#else
  return std::nullopt;
#endif
}

}  // namespace toerma
