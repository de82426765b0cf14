// The circle service: radii from the aspect, the ellipse stepper's pixels, arcs with their
// radius lines and equal-end rules, and the limits of the radius.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>

#include "graphics/ellipse.h"
#include "graphics/figures.h"
#include "graphics/screen.h"
#include "support/frame_pixels.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::GraphicsMachine;
using testing::pixel_text;
using testing::PixelList;
using testing::pt;
using testing::set_pixels;
using testing::TestMachine;

constexpr std::uint8_t arc_mask = 0x0E;  // colour, start and end given
constexpr std::uint8_t full_mask = 0x08;

PixelList circle(double x, double y, double radius, std::uint8_t mask = full_mask, float start = 0,
                 float end = 0, float aspect = 1) {
  GraphicsMachine t;
  draw_circle(t.m, mask, x, y, radius, 1, start, end, aspect);
  EXPECT_FALSE(t.m.errors.pending_fault);
  EXPECT_EQ(t.m.screen.graphics_cursor,
            (ScreenPoint{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)}));
  return set_pixels(t.m.screen);
}

PixelList keep(const PixelList& points, const std::function<bool(int, int)>& wanted) {
  PixelList kept;
  std::copy_if(points.begin(), points.end(), std::back_inserter(kept),
               [&](const auto& p) { return wanted(p.first, p.second); });
  return kept;
}

PixelList joined(PixelList a, const PixelList& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(DrawCircle, RadiiComeFromTheAspect) {
  const struct {
    double radius;
    std::uint8_t mask;
    float aspect;
    int a, b;  // the widest x and y offsets drawn
  } cases[] = {
      // The default aspect: 15 x 0.8333333 is 12.4999997.
      {2, full_mask, 0, 2, 2},
      {5, full_mask, 0, 5, 4},
      {7, full_mask, 0, 7, 6},
      {10, full_mask, 0, 10, 8},
      {12, full_mask, 0, 12, 10},
      {14, full_mask, 0, 14, 12},
      {15, full_mask, 0, 15, 12},
      {10, 0x09, 1, 10, 10},
      {10, 0x09, 0.5F, 10, 5},
      {10, 0x09, 2, 5, 10},
      {12.5, 0x09, 1, 12, 12},
      {13.5, 0x09, 3, 4, 14},
      // The y radius 0 counts as 1; so flat an ellipse leaves its first region at y = 0 and
      // stops short of its x radius.
      {10, 0x09, 0, 8, 1},
  };
  for (const auto& c : cases) {
    int a = 0, b = 0;
    for (const auto& [x, y] : circle(160, 100, c.radius, c.mask, 0, 0, c.aspect)) {
      a = std::max(a, std::abs(x - 160));
      b = std::max(b, std::abs(y - 100));
    }
    EXPECT_EQ(a, c.a) << "radius " << c.radius << " aspect " << c.aspect;
    EXPECT_EQ(b, c.b) << "radius " << c.radius << " aspect " << c.aspect;
  }
  // A large radius shows the aspect's digits: 150 x 0.8333333 is 124.999995, y radius 125 (an
  // aspect of 0.83 would give 124.5, 124). Centred on the bottom row so that the top shows.
  int top = 199;
  for (const auto& point : circle(160, 199, 150, full_mask, 0, 0, 0))
    top = std::min(top, point.second);
  EXPECT_EQ(199 - top, 125) << "the y radius of a circle of radius 150 at the default aspect";
}

// The offsets the stepper visits are the pixels of one quarter; the other three mirror them.
TEST(DrawCircle, SetsTheMirroredOffsetsOfTheStepper) {
  const struct {
    double radius;
    float aspect;  // 0: the default
    PixelList visited;
  } cases[] = {
      {0, 0, {{0, 1}, {1, 0}}},
      {1, 0, {{0, 1}, {1, 0}}},
      {2, 0, {{0, 2}, {1, 2}, {2, 1}, {2, 0}}},
      {5, 0, {{0, 4}, {1, 4}, {2, 4}, {3, 3}, {4, 2}, {5, 1}, {5, 0}}},
      {10,
       0,
       {{0, 8},
        {1, 8},
        {2, 8},
        {3, 8},
        {4, 7},
        {5, 7},
        {6, 6},
        {7, 6},
        {8, 5},
        {9, 4},
        {9, 3},
        {10, 2},
        {10, 1},
        {10, 0}}},
      // Radii 17 and 12: at (11,9) the first region's test is met exactly, and y steps.
      {17, 0.7F, {{0, 12}, {1, 12}, {2, 12},  {3, 12}, {4, 12}, {5, 11}, {6, 11}, {7, 11},
                  {8, 11}, {9, 10}, {10, 10}, {11, 9}, {12, 8}, {13, 8}, {14, 7}, {15, 6},
                  {15, 5}, {16, 4}, {16, 3},  {17, 2}, {17, 1}, {17, 0}}},
      // Radii 12 and 17: at (8,13) the second region's test is met exactly, and x steps.
      {17, 1.4F, {{0, 17}, {1, 17}, {2, 17}, {3, 16},  {4, 16}, {5, 15}, {6, 15}, {7, 14},
                  {8, 13}, {9, 12}, {9, 11}, {10, 10}, {10, 9}, {11, 8}, {11, 7}, {11, 6},
                  {11, 5}, {12, 4}, {12, 3}, {12, 2},  {12, 1}, {12, 0}}},
  };
  for (const auto& c : cases) {
    PixelList expected;
    for (const auto& [x, y] : c.visited) {
      expected.insert(expected.end(),
                      {{100 + x, 50 + y}, {100 - x, 50 + y}, {100 + x, 50 - y}, {100 - x, 50 - y}});
    }
    const std::uint8_t mask = c.aspect == 0 ? full_mask : 0x09;
    EXPECT_EQ(pixel_text(circle(100, 50, c.radius, mask, 0, 0, c.aspect)), pixel_text(expected))
        << "radius " << c.radius << " aspect " << c.aspect;
  }
  EXPECT_EQ(circle(100, 50, 2).size(), 12U);
}

TEST(DrawCircle, ArcsRadiusLinesAndEqualEnds) {
  const PixelList whole = circle(60, 70, 15, full_mask, 0, 0, 0.8333333F);
  const PixelList right = keep(whole, [](int x, int) { return x >= 60; });
  const PixelList left = keep(whole, [](int x, int) { return x <= 60; });
  const PixelList upper_right = keep(whole, [](int x, int y) { return x >= 60 && y <= 70; });
  PixelList both_lines, upper_line;
  for (int y = 58; y <= 82; ++y) both_lines.emplace_back(60, y);
  for (int y = 58; y <= 70; ++y) upper_line.emplace_back(60, y);
  const struct {
    std::uint8_t mask;
    float start, end;
    PixelList pixels;
  } cases[] = {
      {arc_mask, -4.71F, -1.57F, joined(right, both_lines)},
      {arc_mask, 4.71F, 1.57F, right},
      {arc_mask, 4.71F, 7.8531853F, right},  // a whole turn on: the same end point
      {arc_mask, 1.57F, 4.71F, left},
      {arc_mask, -0.0F, 1.57F, upper_right},  // -0.0 is no negative angle
      {arc_mask, 0.0F, 1.57F, upper_right},
      {arc_mask, -1.57F, -1.57F, upper_line},  // both lines on one, then the dot on its end
      {arc_mask, 1, 1, {{68, 60}}},
      {arc_mask, 0, 0.001F, {{75, 70}}},
      {arc_mask, 0, 6.2832F, whole},
      {arc_mask, 0.001F, 0, whole},  // start past end by less than half a turn
      {arc_mask, 6.2832F, 0, {{75, 70}}},
      {0x0C, 4.71F, 1.57F, whole},  // angles count only when both are given
      {0x0A, 4.71F, 1.57F, whole},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pixel_text(circle(60, 70, 15, c.mask, c.start, c.end)), pixel_text(c.pixels))
        << "start " << c.start << " end " << c.end << " mask " << int{c.mask};
  }
}

TEST(DrawCircle, RadiusLimitsAndClipping) {
  // 6553 is the largest radius drawn: this one's right end is (160,100).
  EXPECT_EQ(pixel_text(keep(circle(160 - 6553, 100, 6553),
                            [](int x, int y) { return x == 160 && y == 100; })),
            "(160,100)");
  EXPECT_EQ(circle(160 - 6554, 100, 6554).size(), 0U);
  EXPECT_EQ(circle(160, 100, 7000).size(), 0U);
  EXPECT_EQ(circle(160, 100, -5).size(), 0U);
  // Without a curve the radius line is drawn all the same; the dot lies off the screen.
  PixelList row;
  for (int x = 0; x <= 160; ++x) row.emplace_back(x, 100);
  EXPECT_EQ(pixel_text(circle(160, 100, 7000, arc_mask, -3.14159F, -3.14159F)), pixel_text(row));
  // A centre off the screen: only the points inside the clip rectangle.
  PixelList shifted;
  for (const auto& [x, y] : circle(20, 100, 10)) {
    if (x - 25 >= 0) shifted.emplace_back(x - 25, y);
  }
  EXPECT_EQ(pixel_text(circle(-5, 100, 10)), pixel_text(shifted));
  EXPECT_EQ(circle(-50, -50, 30).size(), 0U);
}

TEST(DrawCircle, OverflowingRadiusIsLeftPendingAndDrawsNothing) {
  GraphicsMachine t;
  draw_circle(t.m, full_mask, 160, 100, 40000, 3, 0, 0, 0);
  EXPECT_EQ(t.m.errors.pending_fault, error::overflow);
  EXPECT_EQ(set_pixels(t.m.screen).size(), 0U);
}

TEST(DrawCircle, ColourAndRelativeCentre) {
  GraphicsMachine t;
  t.m.screen.graphics_cursor = {10, 10};
  draw_circle(t.m, 0x10, 50, 60, 1, 1, 0, 0, 0);  // colour omitted: 3
  EXPECT_EQ(t.m.screen.graphics_cursor, (ScreenPoint{60, 70}));
  EXPECT_EQ(read_pixel(t.m.screen, {61, 70}), 3);
  draw_circle(t.m, 0x18, 0, 0, 1, 6, 0, 0, 0);  // relative to the cursor at (60,70)
  EXPECT_EQ(t.m.screen.graphics_cursor, (ScreenPoint{60, 70}));
  EXPECT_EQ(read_pixel(t.m.screen, {61, 70}), 2);
  EXPECT_EQ(read_pixel(t.m.screen, {60, 70}), 0);
}

// Reals of every kind in every argument: each call ends, writes only inside the frame and
// leaves at most error 6 pending (the sanitised build checks for undefined behaviour).
// A centre and a radius of whole numbers, as the title picture gives them, draw what the same
// numbers as reals draw, under every mask, with aspects below and above 1, radii that round to
// a half and radius lines that leave the screen.
TEST(DrawCircle, WholeCentreAndRadiusDrawWhatTheRealOnesDraw) {
  const struct {
    ScreenPoint centre;
    std::int16_t radius;
  } circles[] = {{pt(100, 100), 14}, {pt(60, 70), 15}, {pt(-5, 190), 30}, {pt(150, 80), 3}};
  GraphicsMachine real, whole;
  for (int mask = 0; mask < 0x20; ++mask) {
    for (const float aspect : {0.5F, 2.5F, 1.0F}) {
      for (const auto& c : circles) {
        for (GraphicsMachine* t : {&real, &whole}) {
          clear_screen(t->m);
          t->m.screen.graphics_cursor = pt(20, 30);
        }
        const auto m = static_cast<std::uint8_t>(mask);
        draw_circle(real.m, m, c.centre.x, c.centre.y, c.radius, 2, -4.71F, 1.57F, aspect);
        draw_circle(whole.m, m, c.centre, c.radius, 2, -4.71F, 1.57F, aspect);
        ASSERT_TRUE(whole.m.screen.frame == real.m.screen.frame) << "mask " << mask;
        ASSERT_EQ(whole.m.screen.graphics_cursor, real.m.screen.graphics_cursor);
        ASSERT_EQ(whole.m.screen.work, real.m.screen.work) << "mask " << mask;
        ASSERT_EQ(whole.m.errors.pending_fault, real.m.errors.pending_fault);
      }
    }
  }
}

TEST(DrawCircle, AnyRealArgumentsEndWithoutHarm) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double reals[] = {nan,    inf,  -inf, 1e300, -1e300, 40000, -40000, 32767.5, -32768.5,
                          -32768, 6554, 6553, 320,   1.5,    0,     -0.0,   -3};
  const float angles[] = {static_cast<float>(nan),
                          static_cast<float>(inf),
                          -static_cast<float>(inf),
                          1e30F,
                          -1e30F,
                          3.1415927F,
                          -3.1415927F,
                          0,
                          -0.0F,
                          1,
                          -1.57F,
                          1e-40F};
  const float aspects[] = {
      static_cast<float>(nan), static_cast<float>(inf), -1, 0, 1e-30F, 1e30F, 0.8333333F, 1, 7};
  GraphicsMachine t;
  auto check = [&](double x, double y, double r, float start, float end, float aspect) {
    draw_circle(t.m, 0x0F, x, y, r, 1, start, end, aspect);
    if (t.m.errors.pending_fault) {
      ASSERT_EQ(*t.m.errors.pending_fault, error::overflow);
      t.m.errors.pending_fault.reset();
    }
  };
  for (double x : reals) {
    for (double r : reals) check(x, 100, r, -1.57F, 1, 0.5F);
  }
  for (double r : reals) {
    for (float aspect : aspects) check(160, 100, r, 4.71F, 1.57F, aspect);
  }
  for (float start : angles) {
    for (float end : angles) {
      check(160, 100, 30, start, end, 0.8333333F);
      check(-32768, 32767, -32768, start, end, 1);
    }
  }
  for (const auto pixel : t.m.screen.frame) ASSERT_LE(pixel, 1);
}

// The radii are rounded from 64-bit products where those lie clear of a half: the circles match
// those drawn with radii rounded from the extended products, for radii at and beside halves.
TEST(DrawCircle, RadiiMatchTheExtendedProducts) {
  std::mt19937 random(14);
  std::uniform_int_distribution<int> whole(0, 400);
  std::uniform_real_distribution<float> aspect(0.05F, 4);
  GraphicsMachine t;
  ScreenState expected;
  for (int i = 0; i < 4000; ++i) {
    const float f = i % 7 == 0 ? 0.8333333F : aspect(random);
    // A radius whose product with the aspect, or quotient by it, lies at or near a half.
    const double near_half = (whole(random) + 0.5) * (i % 2 == 0 ? 1 / double{f} : double{f});
    // On the half, a unit of the last place beside it, and just either side of the margin.
    const double offsets[] = {0, 0, 1.2e-9, -1.2e-9, 0.8e-9, -0.8e-9, 1e-6};
    const double radius =
        i % 9 < 2 ? std::nextafter(near_half, i % 9 == 0 ? 0.0 : 1e9) : near_half + offsets[i % 7];
    clear_screen(t.m);
    draw_circle(t.m, 0x09, 160, 100, radius, 1, 0, 0, f);
    const Extended r = Extended::from_double(radius), ef = Extended::from_double(f);
    const std::int16_t a = round_coordinate(t.m, f < 1 ? r : r * (Extended::from_int(1) / ef));
    const std::int16_t b = round_coordinate(t.m, f < 1 ? r * ef : r);
    expected.frame.fill(0);
    draw_ellipse(expected, {160, 100}, a, b, 1);
    ASSERT_EQ(t.m.screen.frame, expected.frame) << "radius " << radius << ", aspect " << f;
  }
}

}  // namespace
}  // namespace toerma
