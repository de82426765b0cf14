// The screen of the executables that show a program to the user: a window when a display is
// available, else the terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/host.h"
#include "platform/terminal/cell_picture.h"

namespace toerma {

// The window's devices, else the terminal's, whose hint under a reduced picture names the
// menu's keys or says that the keys go to the program. Nothing when neither is there;
// `refusal` then says why a terminal that is there cannot be used (empty when there is none).
std::unique_ptr<OpenedDevices> open_screen(std::string& refusal, HintKeys keys);

}  // namespace toerma
