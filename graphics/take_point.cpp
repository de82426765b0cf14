// Taking a point: the real coordinates of a line, circle or fill become a pixel point, and the
// graphics cursor moves to it.
#include <cstdint>

#include "base/runtime_error.h"
#include "graphics/figures.h"
#include "graphics/graphics_context.h"
#include "graphics/rounding.h"

namespace toerma {
namespace {

// 16-bit addition that wraps around, as the cursor arithmetic of relative points does.
std::int16_t add_wrapping(std::int16_t a, std::int16_t b) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(a) + static_cast<std::uint16_t>(b));
}

// The value has no 16-bit form: the overflow stays pending and the nearest bound stands in for
// it (the lowest for a value that is no number, so that a radius draws no curve).
std::int16_t out_of_range(GraphicsContext& m, bool positive) {
  m.errors.record_fault(error::overflow);
  return positive ? std::int16_t{32767} : std::int16_t{-32768};
}

// The same steps for a double as for an extended value: a double converts to the extended type
// exactly, and the bounds and the halves compared with are exact in both, so the result is the
// same.
std::int16_t round_to_coordinate(GraphicsContext& m, double value) {
  // -32768.5 rounds to the even -32768 and fits; 32767.5 rounds to 32768 and does not.
  if (value >= -32768.5 && value < 32767.5) {
    return static_cast<std::int16_t>(round_half_even_small(value));
  }
  return out_of_range(m, value > 0);
}

}  // namespace

std::int16_t round_coordinate(GraphicsContext& m, double value) {
  return round_to_coordinate(m, value);
}

std::int16_t round_coordinate(GraphicsContext& m, const Extended& value) {
  static const Extended lowest = Extended::from_double(-32768.5);
  static const Extended beyond = Extended::from_double(32767.5);
  if (value >= lowest && value < beyond) {
    return static_cast<std::int16_t>(value.round_half_even());
  }
  return out_of_range(m, value > Extended());
}

ScreenPoint take_point(GraphicsContext& m, double x, double y, bool relative) {
  const std::int16_t py = round_to_coordinate(m, y);
  const std::int16_t px = round_to_coordinate(m, x);
  return take_point(m, ScreenPoint{px, py}, relative);
}

ScreenPoint take_point(GraphicsContext& m, ScreenPoint p, bool relative) {
  if (relative) {
    const ScreenPoint cursor = m.screen.graphics_cursor;
    p = {add_wrapping(p.x, cursor.x), add_wrapping(p.y, cursor.y)};
  }
  m.screen.graphics_cursor = p;
  return p;
}

}  // namespace toerma
