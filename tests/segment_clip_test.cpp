// The segment clipper's results on doubles against the same clip formed wholly on Extended, and
// the rule that decides between the two.
#include "graphics/segment_clip.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>

#include "graphics/extended.h"
#include "graphics/nearest_float.h"
#include "support/frame_pixels.h"

namespace toerma {
namespace {

using testing::pt;

// e given as a double d plus a small part: the nearest double to e, as a computation on doubles
// would give it, is d + small rounded.
struct Near {
  double d;
  double small;
};

float checked(Near n) {
  const Extended e = Extended::from_double(n.d) + Extended::from_double(n.small);
  return nearest_float(n.d + n.small, [&] { return e; });
}

float wanted(Near n) {
  return (Extended::from_double(n.d) + Extended::from_double(n.small)).to_float();
}

// Values beside a half between two floats, where the double alone rounds the wrong way: the
// extended value lies a few units of its last bit off the half, the double on it.
TEST(FloatFromDoubles, AHalfBetweenTwoFloatsIsDecidedByTheExtendedValue) {
  const Near cases[] = {
      {1.0 + 0x1p-24, 0x1p-60},      // above the half after 1: up, not to the even 1
      {1.0 + 0x1p-24, -0x1p-60},     // below it: 1
      {1.0 + 0x1p-24, 0.0},          // on it: the even one, 1
      {1.0 + 0x3p-24, 0.0},          // on the next half: the even one above
      {1.0 - 0x1p-25, -0x1p-62},     // below the half under 1, where the floats are closer
      {1.0 - 0x1p-25, 0x1p-62},      // above it: 1
      {-(1.0 + 0x1p-24), -0x1p-60},  // the same below zero
      {-(1.0 - 0x1p-25), 0x1p-62},
      {12345.5 + 0x1p-11, 0x1p-47},  // a half at 2^13..2^14, where floats step by 2^-10
      {12345.5 + 0x1p-11, -0x1p-47},
      {3.3, 0.0},  // far from any half
      {-1e6 / 3, 0.0},
      {0.0, 0.0},
      {FLT_MAX, 0x1p103},  // beyond the largest float by a half of its last bit: infinite
      {0x1p-130, 0.0},     // subnormal
  };
  for (const Near& n : cases) {
    const float got = checked(n);
    EXPECT_EQ(got, wanted(n)) << std::hexfloat << n.d << " + " << n.small;
    EXPECT_EQ(std::signbit(got), std::signbit(wanted(n))) << std::hexfloat << n.d;
  }
  EXPECT_TRUE(std::signbit(nearest_float(-0.0, [] { return Extended::from_double(-0.0); })));
}

TEST(FloatFromDoubles, RandomValuesOnAndBesideHalves) {
  std::mt19937_64 random(20261222);
  std::uniform_real_distribution<float> floats(-70000.0F, 70000.0F);
  std::uniform_int_distribution<int> units(-8, 8);
  std::uniform_int_distribution<int> tenths(-100, 100);
  for (int n = 0; n < 100000; ++n) {
    const float f = floats(random);
    const double half = double{f} + double{std::nextafter(f, INFINITY) - f} / 2;  // exact
    // A few units of the 64-bit last bit off the half, or anywhere up to a float step off.
    const double small = n % 2 == 0 ? std::ldexp(half, -64) * units(random)
                                    : std::ldexp(half, -24) * tenths(random) / 100;
    const Near near{half, small};
    ASSERT_EQ(checked(near), wanted(near)) << std::hexfloat << half << " + " << small;
  }
}

void expect_same_clip(const ClipRect& c, ScreenPoint p1, ScreenPoint p2) {
  ScreenPoint f1 = p1;
  ScreenPoint f2 = p2;
  ScreenPoint e1 = p1;
  ScreenPoint e2 = p2;
  const bool fast = clip_segment(c, f1, f2);
  const bool exact = clip_segment_extended(c, e1, e2);
  const auto label = [&] {
    std::ostringstream out;
    out << "(" << p1.x << "," << p1.y << ")-(" << p2.x << "," << p2.y << ") in " << c.x_min << ".."
        << c.x_max << " x " << c.y_min << ".." << c.y_max;
    return out.str();
  };
  ASSERT_EQ(fast, exact) << label();
  if (!fast) return;
  ASSERT_EQ(f1, e1) << label();
  ASSERT_EQ(f2, e2) << label();
}

TEST(ClipSegment, TheSameAsTheClipOnExtended) {
  const ClipRect screen{};
  const ClipRect small{10, 12, 5, 5};
  const ClipRect plane{-32768, 32767, -32768, 32767};
  const ClipRect far_corner{-32768, -32768, 32767, 32767};  // the one point (-32768, 32767)
  const struct {
    ClipRect c;
    ScreenPoint p1, p2;
  } cases[] = {
      {screen, pt(-32768, -32768), pt(32767, 32767)},
      {screen, pt(-32768, 32767), pt(32767, -32768)},
      {screen, pt(-32768, 100), pt(32767, 101)},
      {screen, pt(160, -32768), pt(161, 32767)},
      {screen, pt(-32768, -32768), pt(32767, -1)},
      {screen, pt(125, -70), pt(-220, 350)},
      {screen, pt(-91, 205), pt(39, -50)},
      {screen, pt(-10, -10), pt(329, 209)},
      {screen, pt(-1, 200), pt(320, -1)},
      {screen, pt(-50, 100), pt(400, 100)},
      {screen, pt(100, -50), pt(100, 400)},
      {screen, pt(-1, -1), pt(0, 0)},
      {small, pt(0, 0), pt(30, 10)},
      {small, pt(11, -32768), pt(11, 32767)},
      {plane, pt(-32768, -32768), pt(32767, 32767)},
      {far_corner, pt(-32768, 32767), pt(32767, -32768)},
      {far_corner, pt(-32768, 0), pt(-32768, 32767)},
  };
  for (const auto& c : cases) expect_same_clip(c.c, c.p1, c.p2);

  std::mt19937 random(20261222);
  std::uniform_int_distribution<int> whole(-32768, 32767);
  std::uniform_int_distribution<int> near_x(-400, 720);
  std::uniform_int_distribution<int> near_y(-300, 500);
  std::uniform_int_distribution<int> inside_x(0, 319);
  std::uniform_int_distribution<int> inside_y(0, 199);
  for (int n = 0; n < 200000; ++n) {
    ClipRect c = screen;
    if (n % 4 == 3) {  // a clip rectangle of its own somewhere on the screen
      const int x1 = inside_x(random);
      const int x2 = inside_x(random);
      const int y1 = inside_y(random);
      const int y2 = inside_y(random);
      c = {static_cast<std::int16_t>(std::min(x1, x2)), static_cast<std::int16_t>(std::max(x1, x2)),
           static_cast<std::int16_t>(std::min(y1, y2)),
           static_cast<std::int16_t>(std::max(y1, y2))};
    }
    ScreenPoint p1;
    ScreenPoint p2;
    switch (n % 3) {
      case 0:  // anywhere in the 16-bit plane
        p1 = pt(whole(random), whole(random));
        p2 = pt(whole(random), whole(random));
        break;
      case 1:  // around the screen
        p1 = pt(near_x(random), near_y(random));
        p2 = pt(near_x(random), near_y(random));
        break;
      default:  // from inside the screen to anywhere
        p1 = pt(inside_x(random), inside_y(random));
        p2 = pt(whole(random), whole(random));
        break;
    }
    expect_same_clip(c, p1, p2);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
}  // namespace toerma
