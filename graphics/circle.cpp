// The circle service: a circle, an ellipse or an arc about a centre, the arc optionally closed
// by radius lines, drawn by the ellipse stepper (ellipse.h) and the arc rule of arc_position.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "graphics/ellipse.h"
#include "graphics/figures.h"
#include "graphics/graphics_context.h"
#include "graphics/screen.h"

namespace toerma {
namespace {

constexpr ColourNumber omitted_colour = highest_colour;

std::int16_t wrap16(std::int64_t v) {
  return static_cast<std::int16_t>(v);
}

ScreenPoint offset_point(ScreenPoint c, std::int64_t dx, std::int64_t dy) {
  return {wrap16(c.x + dx), wrap16(c.y + dy)};
}

// An angle that is no finite number stands for angle 0: any angle is accepted, none is an error.
float usable_angle(float angle) {
  return std::isfinite(angle) ? angle : 0.0F;
}

// round(v) for a value v formed in extended precision, from approx, the same value formed in
// 64-bit arithmetic. The radius times the aspect, or over it, is the exact value rounded once
// to 53 bits in 64-bit arithmetic, so below 32767 it lies within 2^-53 x 32767 < 4e-12 of the
// exact value, and the extended one (rounded once or twice to 64 bits) closer still. Where
// approx lies farther than 1e-9 from a half, both round to the same whole number, and the
// extended value, formed on integers, is only formed near a half or out of range.
template <typename Precise>
std::int16_t rounded_value(GraphicsContext& m, double approx, Precise extended) {
  if (std::fabs(approx) < 32767.0) {
    const int whole = static_cast<int>(approx);  // toward 0
    const double rest = approx - whole;          // exact, between -1 and 1
    const double off = std::fabs(rest);
    if (off < 0.5 - 1e-9) return static_cast<std::int16_t>(whole);
    if (off > 0.5 + 1e-9) return static_cast<std::int16_t>(rest > 0 ? whole + 1 : whole - 1);
  }
  return round_coordinate(m, extended());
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
template <typename Precise>
std::int16_t rounded_trig_product(GraphicsContext& m, float q, std::int16_t r, double trig,
                                  Precise extended) {
  const double v = trig * r;
  if (std::fabs(v) < 32767.0) {
    // floor(v), from the whole number toward 0, one less where that lies above v.
    const int truncated = static_cast<int>(v);
    const int whole = truncated > v ? truncated - 1 : truncated;
    const double rest = v - whole;  // exact
    if (std::fabs(rest - 0.5) > 1e-9)
      return static_cast<std::int16_t>(rest > 0.5 ? whole + 1 : whole);
  }
  return round_coordinate(
      m, Extended::from_long_double(extended(static_cast<long double>(q))) * Extended::from_int(r));
}

}  // namespace

// y negated, since y grows downwards.
ScreenPoint arc_end_offset(GraphicsContext& m, float angle, std::int16_t a, std::int16_t b) {
  const float q = std::fabs(angle);
  const AngleTrig::Value t = m.arc_trig.of(q);
  const std::int16_t dx =
      rounded_trig_product(m, q, a, t.cosine, [](long double v) { return std::cos(v); });
  const std::int16_t dy =
      rounded_trig_product(m, q, b, t.sine, [](long double v) { return std::sin(v); });
  return {dx, wrap16(-std::int64_t{dy})};
}

namespace {

ColourNumber colour_of(std::uint8_t mask, std::int16_t colour) {
  return (mask & circle_mask::colour) != 0 ? static_cast<ColourNumber>(colour & highest_colour)
                                           : omitted_colour;
}

struct Radii {
  std::int16_t a;  // along x
  std::int16_t b;  // along y
};

// The radii of a circle of this radius at aspect f: the aspect shortens y below 1 and x from 1
// on. whole() gives the radius made whole.
template <typename Whole>
Radii radii(GraphicsContext& m, double radius, float f, Whole whole) {
  if (f < 1.0F) {
    const std::int16_t a = whole();
    return {a, rounded_value(m, radius * double{f}, [&] {
              return Extended::from_double(radius) * Extended::from_double(f);
            })};
  }
  const std::int16_t a = rounded_value(m, radius / double{f}, [&] {
    return Extended::from_double(radius) * (Extended::from_int(1) / Extended::from_double(f));
  });
  return {a, whole()};
}

// The circle, ellipse or arc about the centre, taken, with its radii.
void draw_taken(GraphicsContext& m, std::uint8_t mask, ScreenPoint centre, Radii r, ColourNumber c,
                float start, float end) {
  ScreenState& s = m.screen;
  const std::int16_t a = r.a, b = r.b;
  constexpr std::uint8_t both_angles = circle_mask::start | circle_mask::end;
  if ((mask & both_angles) != both_angles) {
    draw_ellipse(s, centre, a, b, c);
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
      draw_ellipse(s, centre, a, b, c);
    } else {
      const ScreenPoint dot = offset_point(centre, so.x, so.y);
      if (in_clip(s, dot)) plot_pixel(s, dot, c);
    }
    return;
  }
  const ArcRule rule{arc_position(so.x, so.y), arc_position(eo.x, eo.y)};
  draw_ellipse(s, centre, a, b, c, &rule);
}

}  // namespace

void draw_circle(GraphicsContext& m, std::uint8_t mask, double x, double y, double radius,
                 std::int16_t colour, float start, float end, float aspect) {
  require_graphics_mode(m.screen);
  const ScreenPoint centre = take_point(m, x, y, (mask & circle_mask::centre_relative) != 0);
  const float f = (mask & circle_mask::aspect) != 0 ? aspect : m.screen.aspect_factor;
  const Radii r = radii(m, radius, f, [&] { return round_coordinate(m, radius); });
  draw_taken(m, mask, centre, r, colour_of(mask, colour), start, end);
}

void draw_circle(GraphicsContext& m, std::uint8_t mask, ScreenPoint centre, std::int16_t radius,
                 std::int16_t colour, float start, float end, float aspect) {
  require_graphics_mode(m.screen);
  centre = take_point(m, centre, (mask & circle_mask::centre_relative) != 0);
  const float f = (mask & circle_mask::aspect) != 0 ? aspect : m.screen.aspect_factor;
  const Radii r = radii(m, radius, f, [&] { return radius; });
  draw_taken(m, mask, centre, r, colour_of(mask, colour), start, end);
}

}  // namespace toerma
