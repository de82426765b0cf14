// Code page 437: the character set of every text value. Each of the 256 codes stands for one
// character; the codes 1 to 31 and 127, besides their control meaning, have the picture
// characters of the glyph set (a smiling face for 1, a house for 127), which name them too.
// Here are the one table of the code page against Unicode, the look-ups both ways, and the
// conversions between code page 437 and UTF-8 text that readers and hosts share.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toerma {

// The Unicode character that each code shows: the picture characters for 1 to 31 and 127,
// ASCII for the rest below 128, the upper half from 128 (ä for 132, a shade block for 176).
// Code 0 shows a blank and is given as U+0000.
extern const std::array<char32_t, 256> code_page_437_unicode;

// The code of a Unicode character, or nothing when code page 437 has no such character. The
// control characters U+0000 to U+001F and U+007F give their own codes, and so do the picture
// characters that the codes 1 to 31 and 127 show.
std::optional<std::uint8_t> code_page_437_code(char32_t c);

// As code_page_437_code, and besides a few look-alikes (Greek beta and mu, the ohm and
// element-of signs, the other phi) give the code of the character whose glyph they share.
// For what a person types, who cannot tell them apart; never for a program's own text.
std::optional<std::uint8_t> code_page_437_code_or_look_alike(char32_t c);

// The character that a code stands for: the ASCII character (control codes included) below
// 128, else the one of the upper half (ä for 132, Ö for 153, a shade block for 176).
char32_t code_page_437_character(std::uint8_t code);

// The codes of a UTF-8 text, one for each character, look-alikes taken; a character that the
// code page lacks, and each byte of a malformed sequence, gives `missing`.
std::vector<std::uint8_t> code_page_437_from_utf8(std::string_view utf8, std::uint8_t missing = 0);

// The UTF-8 text of a run of codes, each code as the character it shows (code 0 as a space).
std::string utf8_from_code_page_437(std::span<const std::uint8_t> codes);

// A JSON string of code-page-437 text: codes 128 to 255 as the characters they show, control
// codes escaped.
std::string json_string_from_cp437(std::string_view codes);

}  // namespace toerma
