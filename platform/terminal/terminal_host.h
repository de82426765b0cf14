// The terminal host: the frame drawn with block characters, keys read raw from the terminal.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/host.h"
#include "platform/terminal/cell_picture.h"

namespace toerma {

// Opens the terminal as display, keyboard and speaker; closing them restores the terminal.
// Nothing, before anything is drawn, when the process has no terminal (neither standard input
// and output nor /dev/tty) or when the terminal cannot place its cursor. The latter is said in
// `refusal`, when given: the reason, for the caller to put after its own name on standard
// error. The keyboard never runs out of keys while the terminal is there, so a run on it always
// ends. The hint under a reduced picture names the menu's keys, or says that the keys go to the
// program.
std::unique_ptr<OpenedDevices> open_terminal(std::string* refusal = nullptr,
                                             HintKeys keys = HintKeys::menu);

}  // namespace toerma
