// Reading the commands of a draw-command string: which letters are commands, the numbers and
// commas each takes and the ranges they must lie in.
#include "graphics/draw_commands.h"

namespace toerma {
namespace {

struct Direction {
  std::uint8_t letter;
  std::int8_t x, y;  // the move of a count of 1
};

// The eight direction commands; a positive count moves this way, a negative one the other.
constexpr Direction directions[] = {
    {'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
    {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1},
};

bool is_letter(std::uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_number_character(std::uint8_t c) {
  return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.' || c == '=';
}

}  // namespace

DrawRead DrawCommandReader::next() {
  // One object returned from every path, so that it is built where the caller keeps it.
  DrawRead read;
  const std::size_t before = command_start_;
  const auto c = reader_.next_command_character();
  if (!c) return read;
  const std::uint8_t letter = draw_command_letter(*c);
  if (reader_.depth() == 0) {
    previous_start_ = before;
    command_start_ = reader_.position() - 1;
  }
  try {
    read.command = command(letter);
    read.status = DrawRead::read;
    if (reader_.depth() == 0) previous_took_number_ = reader_.position() > command_start_ + 1;
  } catch (const Failed& failed) {
    read.status = DrawRead::malformed;
    read.fault = failed.fault;
    read.letter = letter;
    read.place = place_of(failed.fault == DrawFault::not_a_command, letter);
  }
  return read;
}

DrawCommandPlace DrawCommandReader::place_of(bool stray_number, std::uint8_t letter) const {
  if (reader_.depth() > 0) return {command_start_, 1};
  std::size_t start = command_start_;
  if (stray_number && is_number_character(letter) && previous_took_number_ &&
      previous_start_ < command_start_) {
    start = previous_start_;
  }
  std::size_t end = reader_.position();
  while (end < commands_.size()) {
    const auto c = static_cast<std::uint8_t>(commands_[end]);
    if (is_letter(c) || is_draw_blank(c)) break;
    ++end;
  }
  while (end > start + 1 && (commands_[end - 1] == ',' || commands_[end - 1] == ';' ||
                             is_draw_blank(static_cast<std::uint8_t>(commands_[end - 1])))) {
    --end;
  }
  return {start, end - start};
}

std::int32_t DrawCommandReader::required_signed() {
  const DrawNumber n = reader_.read_signed();
  if (!n.valid())
    fail(n.kind == NumberKind::absent ? DrawFault::number_missing : DrawFault::number_invalid);
  return n.value;
}

std::int32_t DrawCommandReader::required_unsigned() {
  const DrawNumber n = reader_.read_unsigned();
  if (!n.valid())
    fail(n.kind == NumberKind::absent ? DrawFault::number_missing : DrawFault::number_invalid);
  return n.value;
}

void DrawCommandReader::required_comma() {
  reader_.skip_blanks();
  if (!reader_.take(',')) fail(DrawFault::comma_missing);
}

DrawCommand DrawCommandReader::command(std::uint8_t letter) {
  switch (letter) {
    case 'M':
      return move();
    case 'B':
      return {.kind = DrawCommandKind::no_draw};
    case 'N':
      return {.kind = DrawCommandKind::no_move};
    case 'C':
      return {.kind = DrawCommandKind::colour, .x = required_unsigned()};
    case 'S': {
      const std::int32_t scale = required_unsigned();
      if (scale < 1 || scale > 255) fail(DrawFault::out_of_range);
      return {.kind = DrawCommandKind::scale, .x = scale};
    }
    case 'A': {
      const std::int32_t quarter_turns = required_unsigned();
      if (quarter_turns > 3) fail(DrawFault::out_of_range);
      return {.kind = DrawCommandKind::quarter_turns, .x = quarter_turns};
    }
    case 'T':
      return turn();
    case 'P': {
      const std::int32_t paint = required_unsigned();
      required_comma();
      return {.kind = DrawCommandKind::fill, .x = paint, .y = required_unsigned()};
    }
    case 'X':
      return run_variable();
    default:
      // The directions' letters are none of the letters above.
      for (const Direction& d : directions) {
        if (d.letter == letter) {
          // An absent or invalid count is 1; what was read of it stays read.
          const DrawNumber n = reader_.read_signed();
          const std::int32_t count = n.valid() ? n.value : 1;
          return {.kind = DrawCommandKind::move,
                  .count_taken_as_one = n.kind == NumberKind::invalid,
                  .x = d.x * count,
                  .y = d.y * count};
        }
      }
      fail(DrawFault::not_a_command);
  }
}

// "M": relative when a sign follows it, otherwise absolute.
DrawCommand DrawCommandReader::move() {
  reader_.skip_blanks();
  const auto first = reader_.peek();
  if (first == '+' || first == '-') {
    reader_.advance();
    std::int32_t dx = required_signed();
    if (first == '-') dx = -dx;
    required_comma();
    reader_.skip_blanks();
    std::int32_t dy = 0;
    if (reader_.take('-')) {
      dy = -required_signed();
    } else {
      reader_.take('+');
      dy = required_signed();
    }
    return {.kind = DrawCommandKind::move, .x = dx, .y = dy};
  }
  const std::int32_t x = required_signed();
  required_comma();
  return {.kind = DrawCommandKind::move_to, .x = x, .y = required_signed()};
}

// "TA": any angle from -360 to 360.
DrawCommand DrawCommandReader::turn() {
  reader_.skip_blanks();
  const auto second = reader_.peek();
  if (!second || draw_command_letter(*second) != 'A') fail(DrawFault::not_a_command);
  reader_.advance();
  const std::int32_t degrees = required_signed();
  if (degrees < -360 || degrees > 360) fail(DrawFault::out_of_range);
  return {.kind = DrawCommandKind::turn, .x = degrees};
}

// "X": the text variable's string is read next, then reading carries on after the reference.
// A reference to no text variable, or one more string than the reader bounds, is malformed.
DrawCommand DrawCommandReader::run_variable() {
  reader_.skip_blanks();
  if (reader_.remaining() < variable_reference_size || reader_.peek() != variable_type::text) {
    fail(DrawFault::no_text_variable);
  }
  const std::uint32_t locator = locator_of(reader_.take_bytes(variable_reference_size));
  const DrawVariableValue* variable = variables_.find(variable_type::text, locator);
  if (variable == nullptr) fail(DrawFault::no_text_variable);
  if (!reader_.run_string(std::get<TextValue>(*variable).bytes())) {
    fail(DrawFault::no_text_variable);
  }
  return {.kind = DrawCommandKind::ran_string};
}

}  // namespace toerma
