// The terminal host: the frame drawn with block characters, keys read raw from the terminal.
#pragma once

#include <memory>

#include "platform/host.h"

namespace toerma {

// Opens the terminal as display, keyboard and speaker; closing them restores the terminal.
// Nothing when standard input and output are not a terminal, before anything is drawn. The
// keyboard never runs out of keys while the terminal is there, so a run on it always ends.
std::unique_ptr<OpenedDevices> open_terminal();

}  // namespace toerma
