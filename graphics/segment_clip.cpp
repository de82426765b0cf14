// The segment clipper. Each result is a float rounded from an extended computation; it is taken
// from the same computation on doubles (nearest_float.h), where that gives the same float, and
// formed on Extended only near a rounding boundary.
#include "graphics/segment_clip.h"

#include <cstdint>

#include "graphics/extended.h"
#include "graphics/nearest_float.h"
#include "graphics/rounding.h"

namespace toerma {
namespace {

struct RealPoint {
  float x;
  float y;
};

// 1 left of, 2 right of, 4 above, 8 below the clip rectangle.
unsigned outcode(const ClipRect& c, RealPoint p) {
  unsigned code = 0;
  if (p.x < c.x_min) code |= 1U;
  if (p.x > c.x_max) code |= 2U;
  if (p.y < c.y_min) code |= 4U;
  if (p.y > c.y_max) code |= 8U;
  return code;
}

// The extended form of a coordinate or of a real kept in 32 bits, both exact.
Extended ext(int v) {
  return Extended::from_int(v);
}
Extended ext(float v) {
  return Extended::from_double(double{v});
}

// A float result: from approx() and, where needed, exact() (nearest_float), or always from
// exact() for the reference clip.
//
// Each caller's approx() is within 2^-51 of itself of the extended result, as nearest_float
// asks. Its inputs are whole numbers of 17 bits or fewer and floats, exact as doubles, and a
// product of a whole number of 16 bits and a float has 40 bits at most, exact in both types
// (so that a fused multiply-add, where the compiler forms one, changes nothing). What remains
// is one rounded sum or quotient (the slope, the intercept, y at a vertical edge) or a rounded
// difference and then a rounded quotient (x at a horizontal edge): on doubles within
// (2^-52 + 2^-106) of the exact value v, on Extended within (2^-63 + 2^-128), so that the two
// lie within (2^-52 + 2^-62) |v| < 2^-51 |approx| of each other. Each value is zero or above
// 2^-80 in size (the slope is 0 or at least 1/65,535, every later value a multiple of the last
// bits of the floats it is formed from, at most divided by the slope), far from the least
// double, and a zero on doubles is a zero on Extended.
template <bool exact_only, typename Approx, typename Exact>
float result(Approx approx, Exact exact) {
  if constexpr (exact_only) {
    return exact().to_float();
  } else {
    return nearest_float(approx(), exact);
  }
}

ScreenPoint point(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// In exact arithmetic no end point needs more than two moves; a clip that is still moving
// after this many is going round in circles on rounding and draws nothing.
constexpr int most_moves = 16;

template <bool exact_only>
bool clip(const ClipRect& c, ScreenPoint& p1, ScreenPoint& p2) {
  RealPoint a{static_cast<float>(p1.x), static_cast<float>(p1.y)};
  RealPoint b{static_cast<float>(p2.x), static_cast<float>(p2.y)};
  float slope = 0.0F;
  float intercept = 0.0F;
  if (p1.x != p2.x) {
    const int rise = p2.y - p1.y;
    const int run = p2.x - p1.x;
    slope = result<exact_only>([&] { return double(rise) / double(run); },
                               [&] { return ext(rise) / ext(run); });
    intercept = result<exact_only>([&] { return double(p1.y) - double(p1.x) * double{slope}; },
                                   [&] { return ext(p1.y) - ext(p1.x) * ext(slope); });
  }
  // y where the line crosses the vertical edge x, and x where it crosses the horizontal edge y.
  const auto y_at = [&](std::int16_t x) {
    return result<exact_only>([&] { return double{slope} * double(x) + double{intercept}; },
                              [&] { return ext(slope) * ext(x) + ext(intercept); });
  };
  const auto x_at = [&](std::int16_t y) {
    return result<exact_only>([&] { return (double(y) - double{intercept}) / double{slope}; },
                              [&] { return (ext(y) - ext(intercept)) / ext(slope); });
  };
  for (int moves = 0; moves <= most_moves; ++moves) {
    const unsigned code_a = outcode(c, a);
    const unsigned code_b = outcode(c, b);
    if ((code_a | code_b) == 0) {
      // Accepted: both lie inside, so the rounded values fit the rectangle.
      p1 = point(static_cast<int>(round_half_even(double{a.x})),
                 static_cast<int>(round_half_even(double{a.y})));
      p2 = point(static_cast<int>(round_half_even(double{b.x})),
                 static_cast<int>(round_half_even(double{b.y})));
      return true;
    }
    if ((code_a & code_b) != 0) return false;
    RealPoint& p = code_a != 0 ? a : b;
    const unsigned code = code_a != 0 ? code_a : code_b;
    if (a.x == b.x) {
      if (p.y < c.y_min) p.y = c.y_min;
      if (p.y > c.y_max) p.y = c.y_max;
    } else if ((code & 1U) != 0) {
      p.x = c.x_min;
      p.y = y_at(c.x_min);
    } else if ((code & 2U) != 0) {
      p.x = c.x_max;
      p.y = y_at(c.x_max);
    } else {
      // A flat segment never gets here: both its ends share the same side above or below.
      if (slope == 0.0F) return false;
      const std::int16_t edge = (code & 4U) != 0 ? c.y_min : c.y_max;
      p.y = edge;
      p.x = x_at(edge);
    }
  }
  return false;
}

}  // namespace

bool clip_segment(const ClipRect& c, ScreenPoint& p1, ScreenPoint& p2) {
  return clip<false>(c, p1, p2);
}

bool clip_segment_extended(const ClipRect& c, ScreenPoint& p1, ScreenPoint& p2) {
  return clip<true>(c, p1, p2);
}

}  // namespace toerma
