// Code page 437, the PC's character set, against Unicode: the character each of the 256 codes
// shows, and the code of a Unicode character typed or shown by a host. Every code has a glyph,
// the control codes 1 to 31 and 127 included (1 shows a smiling face, 21 a section sign).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace toerma {

// The Unicode character that each code shows; code 0 shows a blank and is given as U+0000.
extern const std::array<char32_t, 256> cp437_unicode;

// The code of a Unicode character, or nothing when code page 437 has no such character. Control
// characters U+0001 to U+001F and U+007F give their own codes; a few look-alikes (Greek beta
// and mu, the ohm and element-of signs) give the code of the character they stand for.
std::optional<std::uint8_t> cp437_code(char32_t c);

// The codes of a UTF-8 text, one for each character; a character that the code page lacks, and
// each byte of a malformed sequence, gives `missing`.
std::vector<std::uint8_t> cp437_from_utf8(std::string_view utf8, std::uint8_t missing = 0);

// The UTF-8 text of a run of codes, each code as the character it shows (code 0 as a space).
std::string utf8_from_cp437(std::span<const std::uint8_t> codes);

}  // namespace toerma
