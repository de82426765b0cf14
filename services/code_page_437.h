// Code page 437: the character set of every text value. Each of the 256 codes stands for one
// character; the codes 1 to 31 and 127, besides their control meaning, have the picture
// characters of the glyph set (a smiling face for 1, a house for 127), which name them too.
#pragma once

#include <cstdint>
#include <optional>

namespace toerma {

// The code of a Unicode character in code page 437, or nothing when it has none there.
std::optional<std::uint8_t> code_page_437_code(char32_t c);

// The character that a code stands for: the ASCII character below 128, else the one of the
// upper half (ä for 132, Ö for 153, a shade block for 176).
char32_t code_page_437_character(std::uint8_t code);

}  // namespace toerma
