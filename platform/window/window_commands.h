// The window's own keys, which never reach the program: full screen and the screenshot. Two
// keys save a screenshot, since the workspace keys of some window managers (Ctrl+F1 to F12)
// take Ctrl+F5 before the window sees it; the default keys of the desktops and window managers
// of the distribution leave Shift+F5 alone.
#pragma once

#include <SDL.h>

namespace toerma {

enum class WindowCommand {
  none,
  toggle_full_screen,  // F11, Alt+Enter
  save_screenshot,     // Ctrl+F5, Shift+F5
};

// The window's command of a key press, or none.
WindowCommand window_command(const SDL_Keysym& key);

// What a key press does while the window, kept after a run-time error report, waits for the
// user: the window's own keys do their job, a modifier alone does nothing, any other key
// closes the window.
struct KeyWhileReportWaits {
  WindowCommand command = WindowCommand::none;
  bool closes = false;
  friend bool operator==(const KeyWhileReportWaits&, const KeyWhileReportWaits&) = default;
};
KeyWhileReportWaits key_while_report_waits(const SDL_Keysym& key);

}  // namespace toerma
