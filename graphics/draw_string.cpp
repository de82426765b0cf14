// The commands of draw-command strings: moves that draw from the pen to a target, the pen's
// colour, scale and angle, the fill at the pen, and strings run from program variables. Each
// command runs as soon as it is read, so whatever it drew or set stays when a later command of
// the same string turns out malformed and ends the call with error 5.
#include "graphics/draw_string.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "base/runtime_error.h"
#include "graphics/draw_commands.h"
#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/graphics_context.h"
#include "graphics/rounding.h"
#include "graphics/screen.h"

namespace toerma {
namespace {

// Colour arguments keep the bits of the mode's highest colour number.
constexpr std::uint16_t colour_mask = highest_colour;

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
    for (;;) {
      const DrawRead read = reader_.next();
      if (read.status == DrawRead::end) return;
      if (read.status == DrawRead::malformed) {
        m_.errors.malformed_draw_command = {read.place.offset, read.place.length};
        raise_error(error::illegal_call);
      }
      command(read.command);
    }
  }

 private:
  void command(const DrawCommand& c) {
    switch (c.kind) {
      case DrawCommandKind::move:
        return move_relative(c.x, c.y);
      case DrawCommandKind::move_to:
        // An absolute move ignores the angle and the scale.
        return go_to({static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)});
      case DrawCommandKind::no_draw:
        skip_draw_ = true;
        return;
      case DrawCommandKind::no_move:
        skip_move_ = true;
        return;
      case DrawCommandKind::colour:
        m_.draw.draw_colour = static_cast<ColourNumber>(c.x & colour_mask);
        break;
      case DrawCommandKind::scale:
        m_.draw.draw_scale = static_cast<std::uint16_t>(c.x);
        break;
      case DrawCommandKind::quarter_turns:
        set_angle(90 * c.x);
        break;
      case DrawCommandKind::turn:
        // A whole turn is no rotation and keeps the radians.
        if (c.x == 360 || c.x == -360) {
          m_.draw.draw_angle = 0;
        } else {
          set_angle(c.x);
        }
        break;
      case DrawCommandKind::fill:
        fill_at_pen(c.x, c.y);
        break;
      case DrawCommandKind::ran_string:
        break;
    }
    clear_prefixes();
  }

  void clear_prefixes() { skip_draw_ = skip_move_ = false; }

  void set_angle(std::int32_t degrees) {
    m_.draw.draw_angle = static_cast<std::int16_t>(degrees);
    m_.draw.draw_angle_radians = angle_in_radians(degrees);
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
  void fill_at_pen(std::int32_t paint, std::int32_t border) {
    const ScreenPoint pen = m_.screen.graphics_cursor;
    const int capacity = draw_string_seed_capacity - static_cast<int>(reader_.depth());
    fill_area(m_, fill_mask::paint | fill_mask::border, pen,
              static_cast<std::int16_t>(paint & colour_mask),
              static_cast<std::int16_t>(border & colour_mask), capacity);
  }

  GraphicsContext& m_;
  DrawCommandReader reader_;
  bool skip_draw_ = false;  // "B": the next move does not draw
  bool skip_move_ = false;  // "N": the next move leaves the pen where it is
};

}  // namespace

void run_draw_string(GraphicsContext& m, const TextValue& commands) {
  m.errors.malformed_draw_command.reset();
  require_graphics_mode(m.screen);
  DrawRun(m, commands).run();
}

}  // namespace toerma
