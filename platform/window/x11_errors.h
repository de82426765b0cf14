// What an error from the X server does to the process. Xlib's own handler prints the error and
// ends the process with status 1, which is right for a real fault; one error is no fault of
// ours and must not turn a clean end into a failure.
#pragma once

namespace toerma {

// Installs, before SDL opens the display, a handler that passes over a BadWindow error of a
// SendEvent request and leaves every other error to the handler it replaces.
//
// Why: SDL wakes its own event wait by sending a message to the window on a second
// connection. When a key ends the program at once, the window may be destroyed on the first
// connection before the server has read that message from the second; the server then answers
// BadWindow, and the answer is read when SDL closes the second connection at the end, which
// Xlib's handler turns into exit status 1 after a clean end. The program sends no events of
// its own, and the other messages SDL sends go to the root window, which cannot be gone.
// Nothing without X (no X11 at build time).
void pass_over_late_wakeups();

}  // namespace toerma
