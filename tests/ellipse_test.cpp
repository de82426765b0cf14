// The ellipse stepper against the plain stepper it must match pixel for pixel: the plain one
// visits every point of the quarter and checks each of its four points, so any stretch the fast
// stepper sets unchecked or skips, and any state it resumes in, shows up as a frame that
// differs. The centres put the curve across the screen's edges and corners, in both regions.
#include "graphics/ellipse.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "graphics/figures.h"
#include "graphics/screen.h"

namespace toerma {
namespace {

// The arc rule as it reads: the positions from s to e when e > s, else from s on and up to e.
bool plain_keeps(const ArcRule& arc, std::int64_t dx, std::int64_t dy) {
  const int p = arc_position(static_cast<int>(dx), static_cast<int>(dy));
  return arc.e > arc.s ? (arc.s <= p && p <= arc.e) : (p >= arc.s || p <= arc.e);
}

// Every point of the path, each of its four points checked against the clip rectangle and, with
// an arc, the arc rule.
void plain_ellipse(ScreenState& s, ScreenPoint c, std::int64_t a, std::int64_t b,
                   ColourNumber colour, const ArcRule* arc) {
  if (a == 0) a = 1;
  if (b == 0) b = 1;
  const std::int64_t larger = std::max(a, b);
  const std::int64_t k = 100 * larger * larger;
  const std::int64_t ka = k / a / a, kb = k / b / b;
  std::int64_t x = 0, y = b, p = 0, t = 2 * kb * b, e = kb * b * b - k;
  auto plot4 = [&] {
    const std::int64_t offsets[4][2] = {{x, y}, {-x, y}, {x, -y}, {-x, -y}};
    for (const auto& o : offsets) {
      const ScreenPoint q{static_cast<std::int16_t>(c.x + o[0]),
                          static_cast<std::int16_t>(c.y + o[1])};
      if (in_clip(s, q) && (arc == nullptr || plain_keeps(*arc, o[0], o[1]))) {
        plot_pixel(s, q, colour);
      }
    }
  };
  do {
    plot4();
    const std::int64_t step_s = p + ka, step_u = t - kb;
    if (2 * e + 2 * step_s >= step_u) {
      --y;
      e -= step_u;
      t = step_u - kb;
    }
    ++x;
    e += step_s;
    p = step_s + ka;
  } while (p < t);
  do {
    plot4();
    const std::int64_t step_s = p + ka, step_u = t - kb;
    if (e + (step_s >> 1) <= step_u) {
      ++x;
      e += step_s;
      p = step_s + ka;
    }
    --y;
    e -= step_u;
    t = step_u - kb;
  } while (y >= 0);
}

std::int16_t coordinate(double v) {
  return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

// Where the centre lies, as fractions of the radii from the middle of the screen: the curve
// then passes through the middle of the screen at that point of it.
struct Placement {
  const char* name;
  double fx, fy;
};
constexpr Placement placements[] = {
    {"about the middle", 0, 0},
    {"top crossing the middle", 0, 1},
    {"side crossing the middle", 1, 0},
    {"first region crossing", 0.4, 0.95},
    {"near the end of the first region", 0.7, 0.7},
    {"second region crossing", 0.95, 0.3},
    {"bottom left crossing", -0.8, -0.6},
    {"just beyond the curve", 1.05, 1.05},
};

struct Clip {
  const char* name;
  ClipRect rect;
};
constexpr Clip clips[] = {{"the whole screen", {}}, {"a window", {40, 250, 30, 150}}};

// Draws the ellipse with both steppers and reports the first case whose frames differ.
class Comparison {
 public:
  bool same(ScreenPoint c, int a, int b, const ClipRect& clip, const ArcRule* arc) {
    fast_.clip = clip;
    plain_.clip = clip;
    fast_.frame.fill(0);
    plain_.frame.fill(0);
    draw_ellipse(fast_, c, static_cast<std::int16_t>(a), static_cast<std::int16_t>(b), 1, arc);
    plain_ellipse(plain_, c, a, b, 1, arc);
    return fast_.frame == plain_.frame;
  }
  // The pixels the fast stepper set in the last comparison.
  int fast_pixels() const {
    return static_cast<int>(std::count(fast_.frame.begin(), fast_.frame.end(), 1));
  }

 private:
  ScreenState fast_, plain_;
};

std::string describe(int a, int b, const Placement& p, const Clip& clip, const ArcRule* arc) {
  std::string text = "radii " + std::to_string(a) + " x " + std::to_string(b) + ", centre " +
                     p.name + ", clip " + clip.name;
  if (arc != nullptr) text += ", arc " + std::to_string(arc->s) + " to " + std::to_string(arc->e);
  return text;
}

// Every placement and clip for radii a x b; false after the first difference.
bool all_placements_match(Comparison& cmp, int a, int b, const ArcRule* arc = nullptr) {
  for (const Placement& p : placements) {
    for (const Clip& clip : clips) {
      const ScreenPoint c{coordinate(160 - p.fx * a), coordinate(100 - p.fy * b)};
      if (!cmp.same(c, a, b, clip.rect, arc)) {
        ADD_FAILURE() << describe(a, b, p, clip, arc);
        return false;
      }
    }
  }
  return true;
}

TEST(EllipseStepper, MatchesThePlainStepperForEveryRadiusTo2000) {
  Comparison cmp;
  // The y radius from the aspect of the graphics mode, a circle, flat and tall ellipses.
  const struct {
    const char* name;
    double b_per_a;
  } aspects[] = {{"mode aspect", 0.8333333}, {"round", 1}, {"flat", 0.3}, {"tall", 2.5}};
  for (const auto& aspect : aspects) {
    for (int a = 1; a <= 2000; ++a) {
      const int b = std::max(1, static_cast<int>(std::lround(a * aspect.b_per_a)));
      if (!all_placements_match(cmp, a, b)) return;
    }
  }
}

TEST(EllipseStepper, MatchesThePlainStepperForLargeAndExtremeRadii) {
  Comparison cmp;
  for (int a = 2001; a <= 6553; a += 37) {
    if (!all_placements_match(cmp, a, static_cast<int>(std::lround(a * 0.8333333)))) return;
  }
  // The largest radius and its neighbours, and ellipses one pixel high or wide.
  const int pairs[][2] = {{6553, 5461}, {6553, 6553}, {5461, 6553}, {6552, 6553}, {6553, 1},
                          {1, 6553},    {3300, 1},    {1, 3300},    {6553, 2},    {2, 6553}};
  for (const auto& [a, b] : pairs) {
    if (!all_placements_match(cmp, a, b)) return;
  }
}

TEST(EllipseStepper, MatchesThePlainStepperForArcs) {
  Comparison cmp;
  std::mt19937 random(18);
  std::uniform_int_distribution<int> position(0, 7999);
  for (int a = 1; a <= 2000; a += 3) {
    const ArcRule arc{position(random), position(random)};
    if (!all_placements_match(cmp, a, static_cast<int>(std::lround(a * 0.8333333)), &arc)) return;
  }
}

// Arcs whose ends lie on the curve, as the circle service forms them: ends on the axes and
// beside them (the first point and the centre's row are tested apart from the rest of a quarter),
// positions below 0 (points right of the diagonal above the centre), and rules whose end is
// their start or just before or after it. Small radii, so that most curves lie inside the clip.
TEST(EllipseStepper, MatchesThePlainStepperForArcsEndingOnTheCurve) {
  Comparison cmp;
  const int radii[][2] = {{1, 1}, {2, 2}, {5, 4}, {7, 6}, {10, 8}, {12, 10}, {15, 12}, {40, 33}};
  const double angles[] = {0, 0.3, 0.785, 1.57, 2.2, 3.1416, 4.0, 4.71, 5.5};
  for (const auto& [a, b] : radii) {
    std::vector<int> ends;
    for (const double q : angles) {
      ends.push_back(arc_position(static_cast<int>(std::lround(std::cos(q) * a)),
                                  -static_cast<int>(std::lround(std::sin(q) * b))));
    }
    for (const int axis : {-a, b, 2000 + a, 6000 - b}) {
      for (const int d : {-1, 0, 1}) ends.push_back(axis + d);
    }
    for (const int s : ends) {
      for (const int e : ends) {
        for (const int shift : {-1, 0}) {
          const ArcRule arc{s, e + shift};
          if (!all_placements_match(cmp, a, b, &arc)) return;
        }
      }
    }
  }
}

// Random radii, the curve through a random point near the screen at a random angle.
TEST(EllipseStepper, MatchesThePlainStepperAtRandomCentresAndRadii) {
  Comparison cmp;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> radius(1, 6553), near(-60, 380);
  std::uniform_real_distribution<double> angle(0, 6.2832);
  for (int i = 0; i < 3000; ++i) {
    const int a = radius(random), b = radius(random);
    const double q = angle(random);
    const ScreenPoint c{coordinate(near(random) - a * std::cos(q)),
                        coordinate(near(random) - b * std::sin(q))};
    ASSERT_TRUE(cmp.same(c, a, b, ClipRect{}, nullptr))
        << "radii " << a << " x " << b << " about (" << c.x << "," << c.y << ")";
  }
}

// Clip windows a few rows high: a stretch of the curve that passes above or below such a
// window is skipped, and the rows the skip lands beside decide whether the window's few points
// are drawn. A 15 x 5 ellipse about (250,46) meets the window x 220..235, y 47..50 at one point
// only, which a skip one row too far would step over.
TEST(EllipseStepper, MatchesThePlainStepperInClipWindowsAFewRowsHigh) {
  Comparison cmp;
  ASSERT_TRUE(cmp.same({250, 46}, 15, 5, {220, 235, 47, 50}, nullptr));
  EXPECT_EQ(cmp.fast_pixels(), 1);
  std::mt19937 random(21);
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  for (int i = 0; i < 20000; ++i) {
    const int a = 1 + below(below(2) ? 60 : 2000), b = 1 + below(below(2) ? 60 : 2000);
    const auto x_min = static_cast<std::int16_t>(below(300));
    const auto y_min = static_cast<std::int16_t>(below(196));
    const ClipRect window{x_min, static_cast<std::int16_t>(x_min + below(320 - x_min)), y_min,
                          static_cast<std::int16_t>(y_min + below(5))};
    // The curve through a random point of the window's rows, at a random angle.
    const double q = below(6283) / 1000.0;
    const ScreenPoint c{coordinate(x_min + below(40) - a * std::cos(q)),
                        coordinate(y_min + below(5) - b * std::sin(q))};
    ASSERT_TRUE(cmp.same(c, a, b, window, nullptr))
        << "radii " << a << " x " << b << " about (" << c.x << "," << c.y << "), window x "
        << window.x_min << ".." << window.x_max << ", y " << window.y_min << ".." << window.y_max;
  }
}

}  // namespace
}  // namespace toerma
