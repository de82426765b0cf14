// The reader of draw-command strings: characters, blanks, numbers and the stack of strings
// that "X" commands suspended.
#include "graphics/draw_reader.h"

#include <cmath>
#include <type_traits>
#include <variant>

#include "graphics/rounding.h"

namespace toerma {
namespace {

bool is_digit(std::uint8_t c) {
  return c >= '0' && c <= '9';
}

constexpr std::int32_t max_digits_value = 65535;

}  // namespace

std::string_view DrawReader::take_bytes(std::size_t count) {
  const std::string_view bytes = current_.substr(position_, count);
  advance(count);
  return bytes;
}

std::optional<std::uint8_t> DrawReader::next_command_character() {
  for (;;) {
    while (position_ < current_.size()) {
      const auto c = static_cast<std::uint8_t>(current_[position_]);
      if (!is_draw_blank(c) && c != ',' && c != ';') break;
      ++position_;
    }
    if (position_ < current_.size()) break;
    if (suspended_.empty()) return std::nullopt;
    // The string that an "X" ran has ended: reading goes on where that "X" stopped.
    current_ = suspended_.back().text;
    position_ = suspended_.back().position;
    suspended_.pop_back();
  }
  return static_cast<std::uint8_t>(current_[position_++]);
}

bool DrawReader::run_string(std::string_view text) {
  if (suspended_.size() >= max_suspended) return false;
  if (text.size() > max_run_characters - run_characters_) return false;
  run_characters_ += text.size();
  // The rest is suspended even when it is empty, so that a string which runs itself as its
  // last command still meets the depth bound.
  suspended_.push_back({current_, position_});
  current_ = text;
  position_ = 0;
  return true;
}

DrawNumber DrawReader::read_digits() {
  // On local copies: the string's bytes could be those of the reader itself as far as the
  // compiler knows, so every step would otherwise store the position before the next load.
  const std::string_view text = current_;
  const std::size_t first = position_;
  std::size_t at = first;
  std::int32_t value = 0;
  while (at < text.size() && is_digit(static_cast<std::uint8_t>(text[at]))) {
    value = value * 10 + (text[at++] - '0');
    // The digit that carries the value past 65535 is consumed and ends the number.
    if (value > max_digits_value) {
      position_ = at;
      return {NumberKind::invalid, 0};
    }
  }
  position_ = at;
  if (at == first) return {};
  return {NumberKind::valid, value};
}

DrawNumber DrawReader::read_reference(bool is_signed) {
  skip_blanks();
  // Fewer than 5 characters after "=": no number; they are left for what follows.
  if (remaining() < variable_reference_size) return {};
  // The whole reference is consumed even when it turns out invalid, so that its locator bytes
  // are never read as commands.
  const std::string_view bytes = take_bytes(variable_reference_size);
  const auto type = static_cast<std::uint8_t>(bytes[0]);
  if (type == variable_type::text) return {NumberKind::invalid, 0};
  const DrawVariableValue* variable = variables_.find(type, locator_of(bytes));
  if (variable == nullptr) return {NumberKind::invalid, 0};
  const double value = std::visit(
      [](const auto& v) -> double {
        if constexpr (std::is_same_v<std::decay_t<decltype(v)>, TextValue>) {
          return std::nan("");
        } else {
          return static_cast<double>(v);
        }
      },
      *variable);
  // A real is compared before it is made whole; a value that is not a number fails both tests.
  const double low = is_signed ? -32767.0 : 0.0;
  const double high = is_signed ? 32767.0 : 65535.0;
  if (!(value >= low && value <= high)) return {NumberKind::invalid, 0};
  return {NumberKind::valid, static_cast<std::int32_t>(round_half_even(value))};
}

DrawNumber DrawReader::read_signed() {
  skip_blanks();
  if (take('=')) return read_reference(true);
  bool negative = false;
  if (take('-')) {
    negative = true;
  } else {
    take('+');
  }
  // A sign is consumed even when no digit follows it directly.
  DrawNumber number = read_digits();
  if (!number.valid()) return number;
  if (negative) number.value = -number.value;
  if (number.value < -32768 || number.value > 32767) return {NumberKind::invalid, 0};
  return number;
}

DrawNumber DrawReader::read_unsigned() {
  skip_blanks();
  if (take('=')) return read_reference(false);
  return read_digits();
}

}  // namespace toerma
