// What the terminal can do, as far as the picture needs it: place its cursor (a terminal that
// cannot, such as TERM=dumb, would show the escape sequences as garbage).
#pragma once

#include <optional>
#include <string_view>

namespace toerma {

// By the terminal's name and, when the terminal description database knows the terminal,
// whether its description has a cursor address: an empty name and "dumb" cannot; a terminal
// without a description is taken to follow the usual escape sequences.
bool places_cursor(std::string_view term, std::optional<bool> described_with_cursor_address);

// For the terminal of TERM, asking the terminal description database where there is one.
bool terminal_places_cursor(int output_fd);

}  // namespace toerma
