// The window first, then the terminal.
#include "apps/screen-devices/open_screen.h"

#include "platform/terminal/terminal_host.h"
#if TOERMA_HAVE_WINDOW
#include "platform/window/window_host.h"
#endif

namespace toerma {

std::unique_ptr<OpenedDevices> open_screen(std::string& refusal, HintKeys keys) {
#if TOERMA_HAVE_WINDOW
  if (auto window = open_window()) return window;
#endif
  return open_terminal(&refusal, keys);
}

}  // namespace toerma
