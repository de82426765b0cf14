// The window host: the frame in an SDL2 window, the machine's keyboard as the PC's keyboard.
#pragma once

#include <optional>

namespace toerma {

// Runs the whole system with the window as display, keyboard and speaker. Returns nothing when
// no window can be opened on this machine (no display), before anything is drawn.
std::optional<int> run_with_window();

}  // namespace toerma
