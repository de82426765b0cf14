// The X error handler that passes over SDL's late wake-up messages.
#include "platform/window/x11_errors.h"

#if TOERMA_WINDOW_X11
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#endif

namespace toerma {

#if TOERMA_WINDOW_X11
namespace {

XErrorHandler replaced_handler = nullptr;  // Xlib's own unless someone set one before us

int handle_x_error(Display* display, XErrorEvent* error) {
  if (error->error_code == BadWindow && error->request_code == X_SendEvent) return 0;
  return replaced_handler ? replaced_handler(display, error) : 0;
}

}  // namespace

void pass_over_late_wakeups() {
  // SDL keeps the handler it finds at start-up and puts it back at the end, so this one, set
  // first, stays in force until the last connection is closed.
  if (replaced_handler) return;
  replaced_handler = XSetErrorHandler(handle_x_error);
}
#else
void pass_over_late_wakeups() {}
#endif

}  // namespace toerma
