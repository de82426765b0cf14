// The end points of arcs: arc_end_offset takes the fast 64-bit sine and cosine where they
// decide the rounding and the extended ones otherwise; both must give exactly what the
// extended products give, pending overflow included.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "graphics/figures.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::TestMachine;

struct Offset {
  ScreenPoint p;
  std::optional<RuntimeError> pending;
};

Offset extended_offset(TestMachine& t, float angle, std::int16_t a, std::int16_t b) {
  t.m.errors.pending_fault.reset();
  const long double q = std::fabs(static_cast<long double>(angle));
  const auto product = [](long double trig, std::int16_t r) {
    return Extended::from_long_double(trig) * Extended::from_int(r);
  };
  const std::int16_t dx = round_coordinate(t.m, product(std::cos(q), a));
  const std::int16_t dy = round_coordinate(t.m, product(std::sin(q), b));
  return {{dx, static_cast<std::int16_t>(-dy)}, t.m.errors.pending_fault};
}

Offset fast_offset(TestMachine& t, float angle, std::int16_t a, std::int16_t b) {
  t.m.errors.pending_fault.reset();
  const ScreenPoint p = arc_end_offset(t.m, angle, a, b);
  return {p, t.m.errors.pending_fault};
}

TEST(ArcEndOffset, IsTheExtendedProductRounded) {
  struct Case {
    float angle;
    std::int16_t a, b;
  };
  // The title picture's angles, whole and half turns, and the ends of the radius range, where
  // the offset reaches 32768 and does not fit. The angles come back in turns, so that the
  // sines and cosines kept from the last two angles are used from either place.
  std::vector<Case> cases = {
      {4.71F, 15, 12},        {-4.71F, 15, 12},        {1.57F, 15, 12},
      {-1.57F, 12, 10},       {4.71F, 10, 8},          {1.57F, 7, 6},
      {0.0F, -32768, -32768}, {3.1415927F, -32768, 5}, {1.5707964F, 3, -32768},
      {4.712389F, 3, -32768}, {0.0F, 32767, 32767},    {1e30F, 32767, -32768}};
  std::mt19937 random(1987);
  std::uniform_real_distribution<float> angles(-20.0F, 20.0F);
  std::uniform_int_distribution<int> radii(-32768, 32767);
  for (int i = 0; i < 100000; ++i) {
    cases.push_back({angles(random), static_cast<std::int16_t>(radii(random)),
                     static_cast<std::int16_t>(radii(random) % 1000)});
  }
  TestMachine t;
  for (const Case& c : cases) {
    const Offset want = extended_offset(t, c.angle, c.a, c.b);
    const Offset got = fast_offset(t, c.angle, c.a, c.b);
    ASSERT_TRUE(got.p == want.p && got.pending == want.pending)
        << "angle " << c.angle << " radii " << c.a << "," << c.b << ": (" << got.p.x << ","
        << got.p.y << "), want (" << want.p.x << "," << want.p.y << ")";
  }
}

}  // namespace
}  // namespace toerma
