// The window host: the frame in an SDL2 window, the machine's keyboard as the PC's keyboard.
#pragma once

#include <memory>

#include "platform/devices/host.h"

namespace toerma {

// Opens the window's display, keyboard and speaker; closing them closes the window. Nothing
// when no window can be opened on this machine (no display), before anything is drawn. The
// window's keyboard never runs out of keys, so a run on it always ends.
std::unique_ptr<OpenedDevices> open_window();

}  // namespace toerma
