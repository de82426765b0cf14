// The lexical part of the statement reader: the tokens of a line (words, and strings with
// their escapes resolved), names, integer and real literals, and a piece of code as a message
// of the reader shows it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace toerma::statement_text {

struct Token {
  std::string text;  // for a string: its characters with the escapes resolved
  bool string = false;
  std::size_t offset = 0;  // of its first character in the code
  // For a string: the offset in the code of each of its characters as written (of the
  // backslash of an escape), so that a place inside the string can be named.
  std::vector<std::size_t> sources;
};

// The tokens of one line (without its line end), up to a comment; throws ProgramTextError
// naming line number for a malformed string.
std::vector<Token> tokenize(std::string_view line, std::size_t line_offset, int number);

// A letter or _, then letters, digits and _.
bool is_name(std::string_view s);
// The value of a digit in this base, or -1.
int digit_value(char c, int base);

// An integer: optional sign, then decimal digits or 0x and hexadecimal digits. Kept far
// beyond every range it is checked against, so that long digit strings do not overflow.
std::optional<std::int64_t> integer_value(std::string_view s);

struct Real {
  enum { valid, malformed, too_large } state = malformed;
  double value = 0;
};
// A real: optional sign, digits, optional "." and digits, optional exponent; the nearest
// 64-bit value. Beyond the largest 64-bit value it is too large; below the smallest it is 0.
Real real_value(std::string_view s);

// A piece of code as a message shows it: in UTF-8, control codes as \xNN, long pieces cut,
// so that no message grows with the text it is about.
std::string cut(std::string_view code);
// The same in quotes.
std::string shown(std::string_view code);

}  // namespace toerma::statement_text
