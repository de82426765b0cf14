// Reading a draw-command string: the characters of the string being read and of the strings
// that "X" commands suspended, the blanks, and the signed and unsigned numbers of the commands
// (decimal digits, or "=" and a reference to a program variable).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "graphics/draw_variables.h"

namespace toerma {

enum class NumberKind { absent, invalid, valid };

struct DrawNumber {
  NumberKind kind = NumberKind::absent;
  std::int32_t value = 0;  // set when valid
  bool valid() const { return kind == NumberKind::valid; }
};

// The blanks of draw-command strings: space, tab and line feed; a carriage return is no blank.
inline bool is_draw_blank(std::uint8_t c) {
  return c == ' ' || c == '\t' || c == '\n';
}

class DrawReader {
 public:
  // 64 strings may wait under the one being read; one more "X" is a malformed string.
  static constexpr std::size_t max_suspended = 64;
  // Characters of the strings that "X" runs in one call, all levels together: a string that
  // runs many others, each running many more, would otherwise go on for practically ever.
  // 262,144 is eight strings of the longest length.
  static constexpr std::size_t max_run_characters = 262144;

  DrawReader(std::string_view outermost, const DrawVariables& variables)
      : current_(outermost), variables_(variables) {}

  // Where a command is expected: skips blanks, commas and semicolons, going back to the
  // suspended string when the current one has ended. Returns the next character, consumed,
  // or nothing when the outermost string has ended.
  std::optional<std::uint8_t> next_command_character();

  // The rest of the current string; arguments never reach into a suspended string.
  std::size_t remaining() const { return current_.size() - position_; }
  // Where reading stands in the current string.
  std::size_t position() const { return position_; }
  // The string being read.
  std::string_view current() const { return current_; }
  std::optional<std::uint8_t> peek() const {
    if (position_ >= current_.size()) return std::nullopt;
    return static_cast<std::uint8_t>(current_[position_]);
  }
  void advance(std::size_t count = 1) { position_ += count; }
  // Consumes the next count characters of the current string, which must hold them.
  std::string_view take_bytes(std::size_t count);
  // Consumes c when it is the next character.
  bool take(std::uint8_t c) {
    if (position_ >= current_.size() || static_cast<std::uint8_t>(current_[position_]) != c) {
      return false;
    }
    ++position_;
    return true;
  }
  void skip_blanks() {
    while (position_ < current_.size() &&
           is_draw_blank(static_cast<std::uint8_t>(current_[position_]))) {
      ++position_;
    }
  }

  // An optional "+" or "-" directly followed by digits, -32768 to 32767; or "=" and a
  // reference to a variable whose value lies in -32767 to 32767. Leading blanks are skipped.
  DrawNumber read_signed();
  // Digits only, 0 to 65535; or "=" and a reference to a variable of 0 to 65535.
  DrawNumber read_unsigned();

  // Suspends the rest of the current string and reads this one; false at the bounds.
  bool run_string(std::string_view text);
  // The number of suspended strings.
  std::size_t depth() const { return suspended_.size(); }

 private:
  struct Suspended {
    std::string_view text;
    std::size_t position;
  };

  DrawNumber read_digits();
  DrawNumber read_reference(bool is_signed);

  std::string_view current_;
  std::size_t position_ = 0;
  std::vector<Suspended> suspended_;
  std::size_t run_characters_ = 0;
  const DrawVariables& variables_;
};

}  // namespace toerma
