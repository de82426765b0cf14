// Draw-command strings on the frame: the title picture's four strings, the rotated moves, the
// prefixes, the fill at the pen and its room for seeds, and the pixels a failing string keeps.
// Outlines are compared with the same segments drawn directly (target first, pen second);
// the segments' own pixels are the business of the segment tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "graphics/draw_string.h"
#include "graphics/figures.h"
#include "graphics/screen.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::error_of;
using testing::PenMachine;

struct Segment {
  ScreenPoint target, pen;
};

// The outline the pen draws from corner to corner and back to the first, each segment from the
// corner moved to back to the one before, as "M" draws it.
std::vector<Segment> closed_path(const std::vector<ScreenPoint>& corners) {
  std::vector<Segment> segments;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    segments.push_back({corners[(i + 1) % corners.size()], corners[i]});
  }
  return segments;
}

FramePixels segments_frame(const std::vector<Segment>& segments, ColourNumber colour) {
  PenMachine g;
  for (const Segment& s : segments) draw_segment(g.m.screen, s.target, s.pen, colour, solid_line);
  return g.m.screen.frame;
}

// Exactly these pixels in this colour on a cleared frame.
FramePixels pixels_frame(const std::vector<ScreenPoint>& points, ColourNumber colour) {
  FramePixels frame{};
  for (const ScreenPoint p : points) frame[p.y * frame_width + p.x] = colour;
  return frame;
}

std::vector<ScreenPoint> run_of_pixels(ScreenPoint from, ScreenPoint to) {
  std::vector<ScreenPoint> points;
  for (int y = std::min(from.y, to.y); y <= std::max(from.y, to.y); ++y) {
    for (int x = std::min(from.x, to.x); x <= std::max(from.x, to.x); ++x) {
      points.push_back({static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    }
  }
  return points;
}

// Paints the pixels 4-connected to the seed through pixels not of the colour: what a fill with
// paint and border colour equal gives.
void flood(FramePixels& frame, ScreenPoint seed, ColourNumber colour) {
  std::deque<ScreenPoint> open{seed};
  while (!open.empty()) {
    const ScreenPoint p = open.front();
    open.pop_front();
    if (p.x < 0 || p.x >= frame_width || p.y < 0 || p.y >= frame_height) continue;
    auto& pixel = frame[p.y * frame_width + p.x];
    if (pixel == colour) continue;
    pixel = colour;
    for (const auto& [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}}) {
      open.push_back({static_cast<std::int16_t>(p.x + dx), static_cast<std::int16_t>(p.y + dy)});
    }
  }
}

// Empty when equal, else the first differing pixel in full.
std::string first_mismatch(const FramePixels& got, const FramePixels& expected) {
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (got[i] != expected[i]) {
      return "pixel (" + std::to_string(i % frame_width) + "," + std::to_string(i / frame_width) +
             ") is " + std::to_string(got[i]) + ", expected " + std::to_string(expected[i]);
    }
  }
  return "";
}

TEST(DrawStringPixels, TitlePictureOutlines) {
  const struct {
    std::string commands;
    ColourNumber colour;
    std::vector<Segment> segments;
    ScreenPoint pen;
  } cases[] = {
      {"C3 B M 90,30 M180, 90 M110,170 M 20,110 M 90,30",
       3,
       closed_path({{90, 30}, {180, 90}, {110, 170}, {20, 110}}),
       {90, 30}},
      {"C3 B M 60,40 M170, 60 M140,160 M 30,140 M 60,40",
       3,
       closed_path({{60, 40}, {170, 60}, {140, 160}, {30, 140}}),
       {60, 40}},
      {"C2 B M120,35 M175,120 M 80,165 M 25, 80 M120,35",
       2,
       closed_path({{120, 35}, {175, 120}, {80, 165}, {25, 80}}),
       {120, 35}},
  };
  for (const auto& c : cases) {
    // Each as written and the same in lower case.
    std::string lower = c.commands;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
    for (const std::string& commands : {c.commands, lower}) {
      PenMachine g;
      g.m.draw.draw_colour = 0;
      g.m.screen.graphics_cursor = {5, 5};  // the pen may start anywhere
      ASSERT_EQ(g.run(commands), std::nullopt) << commands;
      EXPECT_EQ(first_mismatch(g.m.screen.frame, segments_frame(c.segments, c.colour)), "")
          << commands;
      EXPECT_EQ(g.m.screen.graphics_cursor, c.pen) << commands;
      EXPECT_EQ(g.m.draw.draw_colour, c.colour) << commands;
    }
  }
}

TEST(DrawStringPixels, TitlePictureFilledParallelogram) {
  PenMachine g;
  ASSERT_EQ(g.run("C2 B M138,72 M141,72 M146,82 M143,82 M138,72 BM144,81 P2,2"), std::nullopt);
  FramePixels expected =
      segments_frame(closed_path({{138, 72}, {141, 72}, {146, 82}, {143, 82}}), 2);
  const FramePixels outline = expected;
  flood(expected, {144, 81}, 2);
  EXPECT_NE(first_mismatch(outline, expected), "") << "the seed lies inside the outline";
  EXPECT_EQ(first_mismatch(g.m.screen.frame, expected), "");
  EXPECT_EQ(g.m.screen.graphics_cursor, (ScreenPoint{144, 81}));
  EXPECT_EQ(g.m.draw.draw_colour, 2);
}

TEST(DrawStringPixels, RotatedMovesDrawTheirExactPixels) {
  PenMachine g;
  ASSERT_EQ(g.run("A1 R10 U10 R3"), std::nullopt);
  std::vector<ScreenPoint> points = run_of_pixels({160, 92}, {160, 100});
  for (const ScreenPoint p : run_of_pixels({148, 92}, {160, 92})) points.push_back(p);
  for (const ScreenPoint p : run_of_pixels({148, 90}, {148, 92})) points.push_back(p);
  EXPECT_EQ(first_mismatch(g.m.screen.frame, pixels_frame(points, 3)), "");
}

TEST(DrawStringPixels, MovesAndPrefixes) {
  const std::vector<ScreenPoint> pen_pixel = {{160, 100}};
  const auto line_to_10_10 = segments_frame({{{10, 10}, {160, 100}}}, 3);
  const struct {
    std::string commands;
    FramePixels expected;
  } cases[] = {
      {"U0", pixels_frame(pen_pixel, 3)},  // the pen's own pixel
      {"U-5", pixels_frame(run_of_pixels({160, 100}, {160, 105}), 3)},
      {"U", pixels_frame(run_of_pixels({160, 99}, {160, 100}), 3)},
      {"S1 R3", pixels_frame(pen_pixel, 3)},
      {"S3 R1", pixels_frame(pen_pixel, 3)},
      {"S6 R3", pixels_frame(run_of_pixels({160, 100}, {164, 100}), 3)},
      {"S8 R3", pixels_frame(run_of_pixels({160, 100}, {166, 100}), 3)},
      {"C5 U0", pixels_frame(pen_pixel, 1)},
      {"C4 U0", FramePixels{}},
      {"M10,10", line_to_10_10},
      {"NM10,10", line_to_10_10},
      {"BM10,10", FramePixels{}},
      {"B;M10,10", FramePixels{}},
      {"BNM10,10", FramePixels{}},
      {"NBM10,10", FramePixels{}},
      {"BC3 M10,10", line_to_10_10},  // "C" cleared the prefix
      {"M400,100", pixels_frame(run_of_pixels({160, 100}, {319, 100}), 3)},  // clipped
  };
  for (const auto& c : cases) {
    PenMachine g;
    ASSERT_EQ(g.run(c.commands), std::nullopt) << c.commands;
    EXPECT_EQ(first_mismatch(g.m.screen.frame, c.expected), "") << c.commands;
  }
}

TEST(DrawStringPixels, AFailingStringKeepsWhatItDrew) {
  PenMachine g;
  EXPECT_EQ(g.run("M10,10 C1 M20,10 Z M30,30"), 5);
  PenMachine expected;
  draw_segment(expected.m.screen, {10, 10}, {160, 100}, 3, solid_line);
  draw_segment(expected.m.screen, {20, 10}, {10, 10}, 1, solid_line);
  EXPECT_EQ(first_mismatch(g.m.screen.frame, expected.m.screen.frame), "");
  EXPECT_EQ(read_pixel(g.m.screen, {15, 10}), 1);
  EXPECT_EQ(g.m.screen.graphics_cursor, (ScreenPoint{20, 10}));
  EXPECT_EQ(g.m.draw.draw_colour, 1);
}

TEST(DrawStringPixels, FillAtThePen) {
  {
    PenMachine g;
    EXPECT_EQ(g.run("P1"), 5);  // one colour only: an error, and nothing filled
    EXPECT_EQ(first_mismatch(g.m.screen.frame, FramePixels{}), "");
  }
  {
    PenMachine g;  // a "B" before "P" does not stop the fill, and the pen stays
    FramePixels all_ones;
    all_ones.fill(1);
    EXPECT_EQ(g.run("B P 5 , 1"), std::nullopt);
    EXPECT_EQ(first_mismatch(g.m.screen.frame, all_ones), "");
    EXPECT_EQ(g.m.screen.graphics_cursor, (ScreenPoint{160, 100}));
  }
  {
    PenMachine g;  // the pen outside the frame (a signed x makes the move relative)
    EXPECT_EQ(g.run("BM+-161,-50 P1,1"), std::nullopt);
    EXPECT_EQ(first_mismatch(g.m.screen.frame, FramePixels{}), "");
    EXPECT_EQ(g.m.screen.graphics_cursor, (ScreenPoint{-1, 50}));
  }
}

// Border pixels at every even x of row 101: a fill from (0,100) meets 160 runs below its first
// span and keeps one seed for each while its seed for row 99 waits, as far as its room goes.
TEST(DrawStringPixels, FillRoomIsSmallerInsideStringsRunByX) {
  const struct {
    bool through_x;
    int last_odd_painted;  // in row 101
  } cases[] = {
      {false, 213},  // 108 seeds: the one of row 99 and 107 of row 101
      {true, 211},   // one string waiting: 107 seeds
  };
  for (const auto& c : cases) {
    PenMachine g;
    for (std::int16_t x = 0; x < frame_width; x += 2) plot_pixel(g.m.screen, {x, 101}, 1);
    std::string commands = "P2,1";
    if (c.through_x) {
      const std::string reference =
          g.m.draw_variables.reference_to(g.m.draw_variables.add(TextValue(commands)));
      commands = "X" + reference;
    }
    g.m.screen.graphics_cursor = {0, 100};
    EXPECT_EQ(g.run(commands), 201) << c.through_x;
    EXPECT_EQ(read_pixel(g.m.screen, {static_cast<std::int16_t>(c.last_odd_painted), 101}), 2)
        << c.through_x;
    EXPECT_EQ(read_pixel(g.m.screen, {static_cast<std::int16_t>(c.last_odd_painted + 2), 101}), 0)
        << c.through_x;
    EXPECT_EQ(read_pixel(g.m.screen, {5, 0}), 2) << c.through_x;
  }
}

}  // namespace
}  // namespace toerma
