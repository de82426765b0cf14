// One segment: the rasteriser's stepping and tie rule, the style pattern, and the clipper.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "graphics/figures.h"
#include "support/frame_pixels.h"

namespace toerma {
namespace {

using testing::pixel_text;
using testing::PixelList;
using testing::pt;
using testing::set_pixel_text;
using testing::set_pixels;

std::string drawn(ScreenPoint p1, ScreenPoint p2, LineStyle style = solid_line) {
  ScreenState s;
  draw_segment(s, p1, p2, 3, style);
  return set_pixel_text(s);
}

TEST(DrawSegment, StepsFromTheLeftEndWithTheTieRuleAndStyle) {
  const struct {
    ScreenPoint p1, p2;
    LineStyle style;
    PixelList pixels;
  } cases[] = {
      {pt(0, 0), pt(4, 2), solid_line, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {pt(4, 2), pt(0, 0), solid_line, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
      {pt(4, 0), pt(0, 2), solid_line, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}},
      {pt(0, 0), pt(6, 2), solid_line, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 2}}},
      {pt(0, 0), pt(2, 4), solid_line, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      {pt(2, 4), pt(0, 0), solid_line, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}},
      // A vertical segment starts at p2; a dashed one shows where.
      {pt(0, 0), pt(0, 3), 0xAAAA, {{0, 3}, {0, 1}}},
      {pt(0, 3), pt(0, 0), 0xAAAA, {{0, 0}, {0, 2}}},
      // A dashed row steps from its left end; the pattern repeats every 16 pixels.
      {pt(5, 3), pt(0, 3), 0x8000, {{0, 3}}},
      {pt(16, 0), pt(0, 0), 0x8000, {{0, 0}, {16, 0}}},
      {pt(0, 0), pt(19, 0), 0xF00F, testing::row_runs(0, {{0, 3}, {12, 19}})},
      {pt(2, 2), pt(2, 2), solid_line, {{2, 2}}},
      {pt(2, 2), pt(2, 2), 0x7FFF, {}},
      {pt(319, 199), pt(318, 199), solid_line, {{318, 199}, {319, 199}}},
      // Clipped: the first end point stays the first.
      {pt(0, -5), pt(0, 3), 0xAAAA, {{0, 3}, {0, 1}}},
      {pt(0, 3), pt(0, -5), 0xAAAA, {{0, 0}, {0, 2}}},
      {pt(-1, -1), pt(1, 1), solid_line, {{0, 0}, {1, 1}}},
      // Wholly outside: beyond one side, or past a corner.
      {pt(-5, -5), pt(-1, 300), solid_line, {}},
      {pt(-100, 300), pt(400, 250), solid_line, {}},
      {pt(-10, 5), pt(5, -10), solid_line, {}},
      {pt(-32768, -32768), pt(32767, -1), solid_line, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawn(c.p1, c.p2, c.style), pixel_text(c.pixels))
        << "(" << c.p1.x << "," << c.p1.y << ")-(" << c.p2.x << "," << c.p2.y << ") style "
        << std::hex << c.style;
  }
}

TEST(DrawSegment, ClipsToTheSegmentBetweenTheRoundedCrossings) {
  const struct {
    ScreenPoint p1, p2;    // drawn
    ScreenPoint in1, in2;  // the same pixels as this segment inside the rectangle
    LineStyle style;
  } cases[] = {
      {pt(-10, 50), pt(100, 60), pt(0, 51), pt(100, 60), solid_line},
      {pt(100, 60), pt(-10, 50), pt(0, 51), pt(100, 60), solid_line},
      {pt(-10, 50), pt(100, 60), pt(0, 51), pt(100, 60), 0xCCCC},
      {pt(-10, -10), pt(329, 209), pt(5, 0), pt(314, 199), solid_line},
      {pt(329, 209), pt(-10, -10), pt(5, 0), pt(314, 199), 0xF0F0},
      {pt(-50, 100), pt(400, 100), pt(0, 100), pt(319, 100), solid_line},
      // Slope, intercept and crossings kept as 32-bit reals: held wider, these would end at
      // (68,0) and at (0,26).
      {pt(125, -70), pt(-220, 350), pt(67, 0), pt(0, 82), solid_line},
      {pt(-91, 205), pt(39, -50), pt(0, 27), pt(14, 0), solid_line},
      {pt(160, -32768), pt(160, 32767), pt(160, 0), pt(160, 199), 0xAAAA},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drawn(c.p1, c.p2, c.style), drawn(c.in1, c.in2, c.style))
        << "(" << c.p1.x << "," << c.p1.y << ")-(" << c.p2.x << "," << c.p2.y << ")";
  }
}

// A solid segment is stepped apart from dashed ones: its pixels are those of the two
// complementary dashes AAAA and 5555 together, for segments of every slope and length.
TEST(DrawSegment, SolidIsBothHalvesOfADash) {
  std::mt19937 random(20240612);
  std::uniform_int_distribution<int> xs(0, 319);
  std::uniform_int_distribution<int> ys(0, 199);
  for (int n = 0; n < 3000; ++n) {
    const ScreenPoint p1 = pt(xs(random), ys(random));
    const ScreenPoint p2 = n % 4 == 0 ? pt(xs(random), p1.y) : pt(xs(random), ys(random));
    ScreenState halves;
    draw_segment(halves, p1, p2, 3, 0xAAAA);
    draw_segment(halves, p1, p2, 3, 0x5555);
    EXPECT_EQ(drawn(p1, p2), set_pixel_text(halves))
        << "(" << p1.x << "," << p1.y << ")-(" << p2.x << "," << p2.y << ")";
  }
}

// The same for every slope of short segments in every direction, where the solid stepping
// changes its way: no minor step, one, half the major steps, all of them, and either side.
TEST(DrawSegment, SolidOfEverySlopeIsBothHalvesOfADash) {
  for (int major = 1; major <= 40; ++major) {
    for (int minor = 0; minor <= major; ++minor) {
      for (const int corner : {0, 1, 2, 3}) {
        for (const bool x_major : {true, false}) {
          const int dx = (x_major ? major : minor) * (corner & 1 ? -1 : 1);
          const int dy = (x_major ? minor : major) * (corner & 2 ? -1 : 1);
          const ScreenPoint p1 = pt(160, 100);
          const ScreenPoint p2 = pt(160 + dx, 100 + dy);
          ScreenState solid, halves;
          draw_segment(solid, p1, p2, 3, solid_line);
          draw_segment(halves, p1, p2, 3, 0xAAAA);
          draw_segment(halves, p1, p2, 3, 0x5555);
          ASSERT_TRUE(solid.frame == halves.frame) << "(160,100)-(" << p2.x << "," << p2.y << ")";
        }
      }
    }
  }
}

// Segments with end points off the screen on every side: what is drawn is one pixel a column
// (or a row) along the ideal line, and a segment through the middle of the screen draws.
TEST(DrawSegment, ClippedSegmentsFollowTheirLine) {
  std::mt19937 random(20240601);
  std::uniform_int_distribution<int> xs(-400, 720);
  std::uniform_int_distribution<int> ys(-300, 500);
  for (int n = 0; n < 3000; ++n) {
    const ScreenPoint p1 = pt(xs(random), ys(random));
    ScreenPoint p2 = pt(xs(random), ys(random));
    if (n % 3 == 0) p2 = pt(2 * 160 - p1.x, 2 * 100 - p1.y);  // through the centre
    ScreenState s;
    draw_segment(s, p1, p2, 3, solid_line);
    const PixelList pixels = set_pixels(s);
    std::ostringstream out;
    out << "(" << p1.x << "," << p1.y << ")-(" << p2.x << "," << p2.y << ")";
    const std::string label = out.str();
    if (n % 3 == 0) {
      EXPECT_FALSE(pixels.empty()) << label;
    }
    const int dx = p2.x - p1.x;
    const int dy = p2.y - p1.y;
    const bool x_major = std::abs(dx) >= std::abs(dy);
    if (dx == 0 && dy == 0) continue;
    std::vector<int> per_line(x_major ? frame_width : frame_height, 0);
    for (const auto& [x, y] : pixels) {
      // Off the ideal line along the minor axis by at most half a pixel of rasterising and
      // half a pixel of each rounded crossing.
      const double off = x_major ? y - (p1.y + double(dy) * (x - p1.x) / dx)
                                 : x - (p1.x + double(dx) * (y - p1.y) / dy);
      EXPECT_LE(std::abs(off), 1.01) << label << " at (" << x << "," << y << ")";
      ++per_line[static_cast<std::size_t>(x_major ? x : y)];
    }
    int first = -1, last = -1;
    for (int i = 0; i < static_cast<int>(per_line.size()); ++i) {
      EXPECT_LE(per_line[static_cast<std::size_t>(i)], 1) << label << " line " << i;
      if (per_line[static_cast<std::size_t>(i)] != 0) {
        if (first < 0) first = i;
        last = i;
      }
    }
    if (first >= 0) {
      EXPECT_EQ(last - first + 1, static_cast<int>(pixels.size())) << label;
    }
  }
}

// The far corners of the coordinate range and the edges of the rectangle: every pair clips,
// ends and writes nothing outside the frame (the sanitised build checks the last).
TEST(DrawSegment, ExtremeEndPointsEnd) {
  const int values[] = {-32768, -32767, -1, 0, 1, 160, 199, 200, 318, 319, 320, 32766, 32767};
  std::vector<ScreenPoint> points;
  for (int x : values) {
    for (int y : values) points.push_back(pt(x, y));
  }
  ScreenState s;
  for (const ScreenPoint& a : points) {
    for (const ScreenPoint& b : points) draw_segment(s, a, b, 1, 0xF731);
  }
  for (const auto pixel : s.frame) ASSERT_LE(pixel, 1);
}

}  // namespace
}  // namespace toerma
