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

// The most common commands in their plain forms, read at once on a local copy of the place, as
// the general way would read them: "M" with two numbers of digits alone (blanks before each and
// before the comma), "C" with one, and "B", in the outermost string. Anything else, a sign, a
// reference, a number beyond the range, a missing comma or the end of the string among them,
// leaves it all to the general way, with nothing read or changed (false). Such a command gives
// the general way's result: every number here is within range at each digit, since digits only
// add to it, so the general way finds the same value and no fault; the places kept for faults
// (command_start_, previous_start_ and previous_took_number_) are set as it sets them.
bool DrawCommandReader::read_common_form(DrawRead& read) {
  if (reader_.depth() != 0) return false;
  const std::string_view text = reader_.current();
  const std::size_t size = text.size();
  std::size_t at = reader_.position();
  auto is_blank = [&](std::size_t i) { return is_draw_blank(static_cast<std::uint8_t>(text[i])); };
  auto skip_blanks = [&] {
    while (at < size && is_blank(at)) ++at;
  };
  // Digits alone from at, up to the largest value: false where there is none or it is larger.
  auto digits = [&](std::int32_t largest, std::int32_t& value) {
    if (at >= size || text[at] < '0' || text[at] > '9') return false;
    value = 0;
    while (at < size && text[at] >= '0' && text[at] <= '9') {
      value = value * 10 + (text[at++] - '0');
      if (value > largest) return false;
    }
    return true;
  };
  while (at < size && (is_blank(at) || text[at] == ',' || text[at] == ';')) ++at;
  if (at >= size) return false;
  const std::size_t start = at;
  DrawCommand c;
  switch (draw_command_letter(static_cast<std::uint8_t>(text[at++]))) {
    case 'B':
      c.kind = DrawCommandKind::no_draw;
      break;
    case 'C':
      skip_blanks();
      if (!digits(65535, c.x)) return false;
      c.kind = DrawCommandKind::colour;
      break;
    case 'M':
      skip_blanks();
      if (!digits(32767, c.x)) return false;
      skip_blanks();
      if (at >= size || text[at] != ',') return false;
      ++at;
      skip_blanks();
      if (!digits(32767, c.y)) return false;
      c.kind = DrawCommandKind::move_to;
      break;
    default:
      return false;
  }
  previous_start_ = command_start_;
  command_start_ = start;
  previous_took_number_ = at > start + 1;
  reader_.advance(at - reader_.position());
  read.status = DrawRead::read;
  read.command = c;
  return true;
}

DrawRead DrawCommandReader::next_plain() {
  DrawRead read;
  read_in_full(read);
  return read;
}

void DrawCommandReader::read_in_full(DrawRead& read) {
  const std::size_t before = command_start_;
  const auto c = reader_.next_command_character();
  if (!c) return;
  const std::uint8_t letter = draw_command_letter(*c);
  if (reader_.depth() == 0) {
    previous_start_ = before;
    command_start_ = reader_.position() - 1;
  }
  try {
    command(letter, read.command);
    read.status = DrawRead::read;
    if (reader_.depth() == 0) previous_took_number_ = reader_.position() > command_start_ + 1;
  } catch (const Failed& failed) {
    read.status = DrawRead::malformed;
    read.fault = failed.fault;
    read.letter = letter;
    read.place = place_of(failed.fault == DrawFault::not_a_command, letter);
  }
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

void DrawCommandReader::command(std::uint8_t letter, DrawCommand& c) {
  switch (letter) {
    case 'M':
      return move(c);
    case 'B':
      c = {.kind = DrawCommandKind::no_draw};
      return;
    case 'N':
      c = {.kind = DrawCommandKind::no_move};
      return;
    case 'C':
      c = {.kind = DrawCommandKind::colour, .x = required_unsigned()};
      return;
    case 'S': {
      const std::int32_t scale = required_unsigned();
      if (scale < 1 || scale > 255) fail(DrawFault::out_of_range);
      c = {.kind = DrawCommandKind::scale, .x = scale};
      return;
    }
    case 'A': {
      const std::int32_t quarter_turns = required_unsigned();
      if (quarter_turns > 3) fail(DrawFault::out_of_range);
      c = {.kind = DrawCommandKind::quarter_turns, .x = quarter_turns};
      return;
    }
    case 'T':
      return turn(c);
    case 'P': {
      const std::int32_t paint = required_unsigned();
      required_comma();
      c = {.kind = DrawCommandKind::fill, .x = paint, .y = required_unsigned()};
      return;
    }
    case 'X':
      return run_variable(c);
    default:
      // The directions' letters are none of the letters above.
      for (const Direction& d : directions) {
        if (d.letter == letter) {
          // An absent or invalid count is 1; what was read of it stays read.
          const DrawNumber n = reader_.read_signed();
          const std::int32_t count = n.valid() ? n.value : 1;
          c = {.kind = DrawCommandKind::move,
               .count_taken_as_one = n.kind == NumberKind::invalid,
               .x = d.x * count,
               .y = d.y * count};
          return;
        }
      }
      fail(DrawFault::not_a_command);
  }
}

// "M": relative when a sign follows it, otherwise absolute.
void DrawCommandReader::move(DrawCommand& c) {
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
    c = {.kind = DrawCommandKind::move, .x = dx, .y = dy};
    return;
  }
  const std::int32_t x = required_signed();
  required_comma();
  c = {.kind = DrawCommandKind::move_to, .x = x, .y = required_signed()};
}

// "TA": any angle from -360 to 360.
void DrawCommandReader::turn(DrawCommand& c) {
  reader_.skip_blanks();
  const auto second = reader_.peek();
  if (!second || draw_command_letter(*second) != 'A') fail(DrawFault::not_a_command);
  reader_.advance();
  const std::int32_t degrees = required_signed();
  if (degrees < -360 || degrees > 360) fail(DrawFault::out_of_range);
  c = {.kind = DrawCommandKind::turn, .x = degrees};
}

// "X": the text variable's string is read next, then reading carries on after the reference.
// A reference to no text variable, or one more string than the reader bounds, is malformed.
void DrawCommandReader::run_variable(DrawCommand& c) {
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
  c = {.kind = DrawCommandKind::ran_string};
}

}  // namespace toerma
