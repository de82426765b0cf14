// Checks the window host's X error policy on a real X server: a SendEvent to a window that is
// gone passes (SDL's late wake-up), any other error still ends the process as Xlib's own
// handler does, with its message and status 1.
//
//   x11_error_check      prints "late wake-up passed", then fails on a bad map request;
//                        exit 2 without a display
#include <X11/Xlib.h>

#include <cstdio>

#include "platform/window/x11_errors.h"

int main() {
  toerma::pass_over_late_wakeups();
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fputs("x11_error_check: cannot open the display\n", stderr);
    return 2;
  }
  const Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XDestroyWindow(display, gone);

  XEvent wakeup{};
  wakeup.xclient.type = ClientMessage;
  wakeup.xclient.window = gone;
  wakeup.xclient.format = 32;
  XSendEvent(display, gone, False, NoEventMask, &wakeup);
  XSync(display, False);
  std::puts("late wake-up passed");
  std::fflush(stdout);

  XMapWindow(display, gone);
  XSync(display, False);
  std::puts("bad map passed");
  XCloseDisplay(display);
  return 0;
}
