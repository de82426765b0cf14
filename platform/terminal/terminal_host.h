// The terminal host: the frame drawn with block characters, keys read raw from the terminal.
#pragma once

#include <optional>

namespace toerma {

// Runs the whole system in the terminal. Returns nothing when standard input and output are
// not a terminal, before anything is drawn.
std::optional<int> run_in_terminal();

}  // namespace toerma
