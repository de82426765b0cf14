// The commands of draw-command strings: moves that draw from the pen to a target, the pen's
// colour, scale and angle, the fill at the pen, and strings run from program variables. Each
// command runs as soon as it is read, so whatever it drew or set stays when a later command of
// the same string turns out malformed and ends the call with error 5.
#include "graphics/draw_string.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/runtime_error.h"
#include "graphics/draw_reader.h"
#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/graphics_context.h"
#include "graphics/rounding.h"
#include "graphics/screen.h"

namespace toerma {
namespace {

// Colour arguments keep the bits of the mode's highest colour number.
constexpr std::uint16_t colour_mask = highest_colour;

struct Direction {
  std::uint8_t letter;
  std::int8_t x, y;  // the move of a count of 1
};

// The eight direction commands; a positive count moves this way, a negative one the other.
constexpr Direction directions[] = {
    {'U', 0, -1}, {'D', 0, 1}, {'L', -1, 0}, {'R', 1, 0},
    {'E', 1, -1}, {'F', 1, 1}, {'G', -1, 1}, {'H', -1, -1},
};

std::uint8_t fold_letter(std::uint8_t c) {
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - ('a' - 'A')) : c;
}

// Pixel coordinates wrap around at 16 bits, as when a relative point is added to the pen.
std::int16_t wrap_coordinate(std::int32_t value) {
  return static_cast<std::int16_t>(value);
}

// The rotated offset, made whole; one that leaves the signed 16-bit range leaves error 6
// pending and is held at the nearest end of the range.
std::int32_t whole_rotated_offset(GraphicsContext& m, double value) {
  const double whole = round_half_even(value);
  if (whole < -32768.0 || whole > 32767.0) {
    m.errors.record_fault(error::overflow);
    return whole < 0 ? -32768 : 32767;
  }
  return static_cast<std::int32_t>(whole);
}

float angle_in_radians(std::int32_t degrees) {
  return static_cast<float>(std::numbers::pi * degrees / 180.0);
}

class DrawRun {
 public:
  DrawRun(GraphicsContext& m, const TextValue& commands)
      : m_(m), reader_(commands.bytes(), m.draw_variables) {}

  void run() {
    while (const auto c = reader_.next_command_character()) command(fold_letter(*c));
  }

 private:
  [[noreturn]] static void malformed() { raise_error(error::illegal_call); }

  std::int32_t required_signed() {
    const DrawNumber n = reader_.read_signed();
    if (!n.valid()) malformed();
    return n.value;
  }
  std::int32_t required_unsigned() {
    const DrawNumber n = reader_.read_unsigned();
    if (!n.valid()) malformed();
    return n.value;
  }
  void required_comma() {
    reader_.skip_blanks();
    if (!reader_.take(',')) malformed();
  }

  void command(std::uint8_t letter) {
    for (const Direction& d : directions) {
      if (d.letter == letter) {
        // An absent or invalid count is 1; what was read of it stays read.
        const DrawNumber n = reader_.read_signed();
        const std::int32_t count = n.valid() ? n.value : 1;
        move_relative(d.x * count, d.y * count);
        return;
      }
    }
    switch (letter) {
      case 'M':
        return move();
      case 'B':
        skip_draw_ = true;
        return;
      case 'N':
        skip_move_ = true;
        return;
      case 'C':
        m_.draw.draw_colour = static_cast<ColourNumber>(required_unsigned() & colour_mask);
        break;
      case 'S': {
        const std::int32_t scale = required_unsigned();
        if (scale < 1 || scale > 255) malformed();
        m_.draw.draw_scale = static_cast<std::uint16_t>(scale);
        break;
      }
      case 'A': {
        const std::int32_t quarter_turns = required_unsigned();
        if (quarter_turns > 3) malformed();
        set_angle(90 * quarter_turns);
        break;
      }
      case 'T':
        turn_angle();
        break;
      case 'P':
        fill_at_pen();
        break;
      case 'X':
        run_variable();
        break;
      default:
        malformed();
    }
    clear_prefixes();
  }

  void clear_prefixes() { skip_draw_ = skip_move_ = false; }

  void set_angle(std::int32_t degrees) {
    m_.draw.draw_angle = static_cast<std::int16_t>(degrees);
    m_.draw.draw_angle_radians = angle_in_radians(degrees);
  }

  // "TA": any angle from -360 to 360; a whole turn is no rotation and keeps the radians.
  void turn_angle() {
    reader_.skip_blanks();
    const auto second = reader_.peek();
    if (!second || fold_letter(*second) != 'A') malformed();
    reader_.advance();
    const std::int32_t degrees = required_signed();
    if (degrees < -360 || degrees > 360) malformed();
    if (degrees == 360 || degrees == -360) {
      m_.draw.draw_angle = 0;
    } else {
      set_angle(degrees);
    }
  }

  // "M": relative when a sign follows it, otherwise absolute.
  void move() {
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
      move_relative(dx, dy);
      return;
    }
    // An absolute move ignores the angle and the scale.
    const std::int32_t x = required_signed();
    required_comma();
    const std::int32_t y = required_signed();
    go_to({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
  }

  // Offsets may reach 32768 in size (the negation of -32768); they are kept in 32 bits, and
  // only the target wraps to 16 bits.
  void move_relative(std::int32_t dx, std::int32_t dy) {
    const DrawState& d = m_.draw;
    if (d.draw_angle != 0) {
      const double c = std::cos(static_cast<double>(d.draw_angle_radians));
      const double s = std::sin(static_cast<double>(d.draw_angle_radians));
      const double inverse_aspect = m_.screen.inverse_aspect_factor;
      const double aspect = m_.screen.aspect_factor;
      const double rotated_x = dx * c + dy * s * inverse_aspect;
      const double rotated_y = dy * c - dx * s * aspect;
      dx = whole_rotated_offset(m_, rotated_x);
      dy = whole_rotated_offset(m_, rotated_y);
    }
    // Quarters of full length, truncated toward zero; at most 32768 x 255, well within 32 bits.
    dx = dx * d.draw_scale / 4;
    dy = dy * d.draw_scale / 4;
    const ScreenPoint pen = m_.screen.graphics_cursor;
    go_to({wrap_coordinate(pen.x + dx), wrap_coordinate(pen.y + dy)});
  }

  void go_to(ScreenPoint target) {
    if (!skip_draw_) {
      draw_segment(m_.screen, target, m_.screen.graphics_cursor, m_.draw.draw_colour, solid_line);
    }
    if (!skip_move_) m_.screen.graphics_cursor = target;
    clear_prefixes();
  }

  // "P": fills the region around the pen; the seed is the pen, so the pen stays. A string run
  // by "X" leaves its fill one seed less room for each string waiting under it.
  void fill_at_pen() {
    const std::int32_t paint = required_unsigned();
    required_comma();
    const std::int32_t border = required_unsigned();
    const ScreenPoint pen = m_.screen.graphics_cursor;
    const int capacity = draw_string_seed_capacity - static_cast<int>(reader_.depth());
    fill_area(m_, fill_mask::paint | fill_mask::border, pen.x, pen.y,
              static_cast<std::int16_t>(paint & colour_mask),
              static_cast<std::int16_t>(border & colour_mask), capacity);
  }

  // "X": runs a text variable as a command string, then carries on after the reference. A
  // reference to no text variable, or one more string than the reader bounds, is malformed.
  void run_variable() {
    reader_.skip_blanks();
    if (reader_.remaining() < variable_reference_size || reader_.peek() != variable_type::text) {
      malformed();
    }
    const std::uint32_t locator = locator_of(reader_.take_bytes(variable_reference_size));
    const DrawVariableValue* variable = m_.draw_variables.find(variable_type::text, locator);
    if (variable == nullptr) malformed();
    if (!reader_.run_string(std::get<TextValue>(*variable).bytes())) malformed();
  }

  GraphicsContext& m_;
  DrawReader reader_;
  bool skip_draw_ = false;  // "B": the next move does not draw
  bool skip_move_ = false;  // "N": the next move leaves the pen where it is
};

}  // namespace

void run_draw_string(GraphicsContext& m, const TextValue& commands) {
  require_graphics_mode(m.screen);
  DrawRun(m, commands).run();
}

}  // namespace toerma
