// The circle service: a circle, an ellipse or an arc about a centre, the arc optionally closed
// by radius lines, drawn by an integer ellipse stepper and the arc rule of arc_position.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/figures.h"
#include "graphics/graphics_context.h"
#include "graphics/screen.h"

namespace toerma {
namespace {

constexpr ColourNumber omitted_colour = highest_colour;
constexpr std::uint32_t largest_radius = 6553;  // 100 x 6553 x 6553 still fits in 32 bits

std::int16_t wrap16(std::int64_t v) {
  return static_cast<std::int16_t>(v);
}

ScreenPoint offset_point(ScreenPoint c, std::int64_t dx, std::int64_t dy) {
  return {wrap16(c.x + dx), wrap16(c.y + dy)};
}

// Which points of the ellipse an arc keeps: positions from s to e counter-clockwise, both
// included, through angle 0 when e <= s.
struct ArcRule {
  int s;
  int e;
  bool keeps(int dx, int dy) const {
    const int p = arc_position(dx, dy);
    return e > s ? (s <= p && p <= e) : (p >= s || p <= e);
  }
};

// Steps the ellipse with radii a and b about c, one quarter's offsets at a time, and sets each
// of the four mirrored points that lies inside the clip rectangle and that keep(dx, dy) allows.
// The values follow the 32-bit stepper but are held in 64 bits: that changes nothing where they
// fit in 32, and a very flat ellipse (y radius 1, x radius 3300), whose 32-bit values would
// wrap around and end it after a few pixels, is stepped along its whole curve.
template <typename Keep>
void draw_ellipse(ScreenState& s, ScreenPoint c, std::int16_t a, std::int16_t b,
                  ColourNumber colour, Keep keep) {
  std::uint32_t ua = static_cast<std::uint16_t>(a);
  std::uint32_t ub = static_cast<std::uint16_t>(b);
  if (ua == 0) ua = 1;  // a radius of 0 counts as 1
  if (ub == 0) ub = 1;
  const std::uint32_t larger = std::max(ua, ub);
  if (larger > largest_radius) return;  // also every negative radius
  const std::int64_t k = 100LL * larger * larger;
  const std::int64_t ka = k / ua / ua;
  const std::int64_t kb = k / ub / ub;
  std::int64_t x = 0;
  std::int64_t y = ub;
  std::int64_t p = 0;
  std::int64_t t = 2 * kb * ub;
  std::int64_t e = kb * ub * ub - k;
  auto plot4 = [&] {
    const std::int64_t offsets[4][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}};
    for (const auto& o : offsets) {
      const ScreenPoint q = offset_point(c, o[0], o[1]);
      if (in_clip(s, q) && keep(static_cast<int>(o[0]), static_cast<int>(o[1]))) {
        plot_pixel(s, q, colour);
      }
    }
  };
  do {  // first region: x steps every time, y when the error says so
    plot4();
    const std::int64_t step_s = p + ka;
    const std::int64_t step_u = t - kb;
    if (2 * e + 2 * step_s >= step_u) {
      --y;
      e -= step_u;
      t = step_u - kb;
    }
    ++x;
    e += step_s;
    p = step_s + ka;
  } while (p < t);
  do {  // second region: y steps every time, x when the error says so
    plot4();
    const std::int64_t step_s = p + ka;
    const std::int64_t step_u = t - kb;
    if (e + (step_s >> 1) <= step_u) {  // >> 1 is the floor of a half, negative values too
      ++x;
      e += step_s;
      p = step_s + ka;
    }
    --y;
    e -= step_u;
    t = step_u - kb;
  } while (y >= 0);
}

// An angle that is no finite number stands for angle 0: any angle is accepted, none is an error.
float usable_angle(float angle) {
  return std::isfinite(angle) ? angle : 0.0F;
}

// round(trig(q) x r) with the product in extended precision. The extended sine and cosine
// are slow (their argument reduction alone takes hundreds of cycles), so the 64-bit ones come
// first: for |r| <= 32768 their product differs from the extended one by less than 1e-11, so
// where it lies farther than 1e-9 from a half, and inside the 16-bit range, both round to the
// same whole number. Only near a half does the extended product decide. Its sine and cosine
// are the C library's for long double, taken to the nearest extended value: where long double
// is the extended type, the values these ends have always had. Where it is wider (a 128-bit
// type) that is the correctly rounded sine or cosine; the extended library's is within one
// unit of its last bit of it, and one float in 40 or so gets the other neighbour. The two
// platforms can part only there, and only for a product that the one unit, at most 2e-15 for
// a radius within the 16-bit range, carries across a half: about one arc end in 10^16.
template <typename Fast, typename Precise>
std::int16_t rounded_trig_product(GraphicsContext& m, float q, std::int16_t r, Fast fast,
                                  Precise extended) {
  const double v = fast(double{q}) * r;
  const double whole = std::floor(v);
  const double rest = v - whole;  // exact
  if (std::fabs(rest - 0.5) > 1e-9 && std::fabs(v) < 32767.0) {
    return static_cast<std::int16_t>(rest > 0.5 ? whole + 1 : whole);
  }
  return round_coordinate(
      m, Extended::from_long_double(extended(static_cast<long double>(q))) * Extended::from_int(r));
}

}  // namespace

// y negated, since y grows downwards.
ScreenPoint arc_end_offset(GraphicsContext& m, float angle, std::int16_t a, std::int16_t b) {
  const float q = std::fabs(angle);
  const std::int16_t dx = rounded_trig_product(
      m, q, a, [](double t) { return std::cos(t); }, [](long double t) { return std::cos(t); });
  const std::int16_t dy = rounded_trig_product(
      m, q, b, [](double t) { return std::sin(t); }, [](long double t) { return std::sin(t); });
  return {dx, wrap16(-std::int64_t{dy})};
}

int arc_position(int dx, int dy) {
  const int u = -dy;
  if (dx >= 0 && u >= 0) return u - dx;
  if (dx < 0 && u >= 0) return 2000 - dx - u;
  if (dx < 0) return 4000 + dx - u;
  return 6000 + dx + u;
}

void draw_circle(GraphicsContext& m, std::uint8_t mask, double x, double y, double radius,
                 std::int16_t colour, float start, float end, float aspect) {
  ScreenState& s = m.screen;
  require_graphics_mode(s);
  const ScreenPoint centre = take_point(m, x, y, (mask & circle_mask::centre_relative) != 0);
  const ColourNumber c = (mask & circle_mask::colour) != 0
                             ? static_cast<ColourNumber>(colour & highest_colour)
                             : omitted_colour;
  const float f = (mask & circle_mask::aspect) != 0 ? aspect : s.aspect_factor;

  // The radii: the aspect shortens y below 1 and x from 1 on.
  std::int16_t a = 0;
  std::int16_t b = 0;
  if (f < 1.0F) {
    a = round_coordinate(m, radius);
    b = round_coordinate(m, Extended::from_double(radius) * Extended::from_double(f));
  } else {
    const Extended inverse = Extended::from_int(1) / Extended::from_double(f);
    a = round_coordinate(m, Extended::from_double(radius) * inverse);
    b = round_coordinate(m, radius);
  }

  constexpr std::uint8_t both_angles = circle_mask::start | circle_mask::end;
  if ((mask & both_angles) != both_angles) {
    draw_ellipse(s, centre, a, b, c, [](int, int) { return true; });
    return;
  }

  start = usable_angle(start);
  end = usable_angle(end);
  // A negative angle (not -0.0) closes its end with a radius line to the centre.
  const ScreenPoint so = arc_end_offset(m, start, a, b);
  if (start < 0.0F) draw_segment(s, offset_point(centre, so.x, so.y), centre, c, solid_line);
  const ScreenPoint eo = arc_end_offset(m, end, a, b);
  if (end < 0.0F) draw_segment(s, offset_point(centre, eo.x, eo.y), centre, c, solid_line);

  if (eo == so) {
    // Both ends on one pixel: the whole ellipse when the arc spans more than half a turn the
    // way it runs, else that one pixel.
    const Extended first = Extended::from_double(start);
    const Extended last = Extended::from_double(end);
    const Extended d = first - last;
    const Extended zero;
    const bool whole = (d < zero && last - first > extended_pi) || (d > zero && d <= extended_pi);
    if (whole) {
      draw_ellipse(s, centre, a, b, c, [](int, int) { return true; });
    } else {
      const ScreenPoint dot = offset_point(centre, so.x, so.y);
      if (in_clip(s, dot)) plot_pixel(s, dot, c);
    }
    return;
  }
  const ArcRule rule{arc_position(so.x, so.y), arc_position(eo.x, eo.y)};
  draw_ellipse(s, centre, a, b, c, [&](int dx, int dy) { return rule.keeps(dx, dy); });
}

}  // namespace toerma
