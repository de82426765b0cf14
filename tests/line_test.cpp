// Taking points and the line service: rounding, relative points, the presence mask, boxes,
// the graphics cursor and the errors of both figure services.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "graphics/figures.h"
#include "graphics/screen.h"
#include "support/frame_pixels.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::error_of;
using testing::GraphicsMachine;
using testing::pixel_text;
using testing::PixelList;
using testing::pt;
using testing::set_pixel_text;
using testing::TestMachine;

// Both ends are included and the order is not row by row. Each corner is listed twice, once by
// each loop: the box from (1, 1) to (4, 3) gives 14 entries for 10 pixels.
PixelList box_outline(int left, int top, int right, int bottom) {
  PixelList p;
  for (int x = left; x <= right; ++x) p.insert(p.end(), {{x, top}, {x, bottom}});
  for (int y = top; y <= bottom; ++y) p.insert(p.end(), {{left, y}, {right, y}});
  return p;
}

// Both ends are included, so (1, 1) to (2, 2) is four pixels. The corners must come in order,
// since a left beyond the right gives an empty list.
PixelList box_inside(int left, int top, int right, int bottom) {
  PixelList p;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) p.emplace_back(x, y);
  }
  return p;
}

TEST(TakePoint, RoundsHalvesToEvenAndLeavesOverflowPending) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double value;
    int rounded;
    bool overflow;
  } cases[] = {
      {2.5, 2, false},         {3.5, 4, false},           {-2.5, -2, false},
      {-3.5, -4, false},       {12.4999997, 12, false},   {-0.4, 0, false},
      {-0.5, 0, false},        {-0.6, -1, false},         {0.49999999999999994, 0, false},
      {32767.4, 32767, false}, {-32768.5, -32768, false}, {32767.5, 32767, true},
      {40000, 32767, true},    {-32768.6, -32768, true},  {-1e300, -32768, true},
      {inf, 32767, true},      {nan, -32768, true},
  };
  for (const auto& c : cases) {
    // A new machine for each value keeps a fault left by one from being counted for the next.
    GraphicsMachine t;
    EXPECT_EQ(round_coordinate(t.m, c.value), c.rounded) << c.value;
    // An empty pending fault compares unequal to overflow, so one comparison covers both the cases
    // with a fault and those without.
    EXPECT_EQ(t.m.errors.pending_fault == error::overflow, c.overflow) << c.value;
  }
}

TEST(TakePoint, RelativePointsWrapAndTheCursorHoldsTheResult) {
  GraphicsMachine t;
  // From this corner a step of one right and one up leaves the 16-bit range on both axes. The sum
  // wraps without a fault, unlike a coordinate that is too large by itself.
  t.m.screen.graphics_cursor = pt(32767, -32768);
  EXPECT_EQ(take_point(t.m, 1, -1, true), pt(-32768, 32767));
  EXPECT_EQ(t.m.screen.graphics_cursor, pt(-32768, 32767));
  // An absolute point replaces the cursor instead of adding to it, and both halves go to the even
  // neighbour.
  EXPECT_EQ(take_point(t.m, -500.5, 1000.5, false), pt(-500, 1000));
  EXPECT_EQ(t.m.screen.graphics_cursor, pt(-500, 1000));
  EXPECT_FALSE(t.m.errors.pending_fault);
}

TEST(FigureServices, RefuseWithErrorFiveBeforeAGraphicsMode) {
  TestMachine t;
  const ScreenPoint cursor = t.m.screen.graphics_cursor;
  EXPECT_EQ(error_of([&] { draw_line(t.m, 0x4E, 10, 10, 20, 20, 3, solid_line); }), 5);
  // The 40000 would leave an overflow pending if it were converted, so the empty fault checked
  // below shows that the mode is tested first.
  EXPECT_EQ(error_of([&] { draw_circle(t.m, 0x08, 40000, 100, 10, 3, 0, 0, 1); }), 5);
  EXPECT_EQ(t.m.screen.graphics_cursor, cursor);
  EXPECT_EQ(set_pixel_text(t.m.screen), "");
  EXPECT_FALSE(t.m.errors.pending_fault) << "no argument is read before the mode is checked";
}

TEST(FigureServices, LeaveErrorSixPendingForACoordinateOf40000) {
  GraphicsMachine t;
  // The call returns normally, with the fault only noted on the machine. The circle then gets a
  // machine of its own, so its fault cannot be the line's.
  draw_line(t.m, 0x48, 10, 10, 40000, 10, 3, solid_line);
  EXPECT_EQ(t.m.errors.pending_fault, error::overflow);
  GraphicsMachine u;
  draw_circle(u.m, 0x08, 100, 40000, 10, 3, 0, 0, 1);
  EXPECT_EQ(u.m.errors.pending_fault, error::overflow);
}

// As the cases show, 0x40 gives the first point, 0x20 makes it relative, 0x10 makes the second
// relative, 0x04 asks for a box, 0x02 fills it and 0x01 applies the style. Filling works without
// 0x04, and 0x20 counts only together with 0x40.
TEST(DrawLine, MaskChoosesThePointsTheShapeAndTheStyle) {
  const struct {
    const char* what;
    std::uint8_t mask;
    float x1, y1;
    double x2, y2;
    // The style is read from its high bit and repeats every 16 pixels. 0xF00F draws pixels 0 to 3,
    // skips 4 to 11 and draws 12 to 15, then starts again, so a line to 19 has the runs 0 to 3 and
    // 12 to 19. 0x8000 draws the first pixel of each 16.
    LineStyle style;
    PixelList pixels;
    ScreenPoint cursor;
  } cases[] = {
      {"line", 0x48, 1, 1, 3, 2, 0, {{1, 1}, {2, 2}, {3, 2}}, pt(3, 2)},
      {"first point omitted: from the cursor",
       0x08,
       99,
       99,
       12,
       10,
       0,
       {{10, 10}, {11, 10}, {12, 10}},
       pt(12, 10)},
      {"second relative to the cursor",
       0x18,
       99,
       99,
       -2,
       1,
       0,
       {{8, 11}, {9, 10}, {10, 10}},
       pt(8, 11)},
      {"first relative, second relative to the first",
       0x78,
       2,
       3,
       1,
       0,
       0,
       {{12, 13}, {13, 13}},
       pt(13, 13)},
      {"relative first point only counts when given",
       0x28,
       2,
       3,
       10,
       12,
       0,
       {{10, 10}, {10, 11}, {10, 12}},
       pt(10, 12)},
      {"style given", 0x49, 0, 0, 19, 0, 0xF00F, testing::row_runs(0, {{0, 3}, {12, 19}}),
       pt(19, 0)},
      {"style ignored without its bit",
       0x48,
       0,
       0,
       3,
       0,
       0x8000,
       {{0, 0}, {1, 0}, {2, 0}, {3, 0}},
       pt(3, 0)},
      {"outlined box", 0x4C, 1, 1, 4, 3, 0, box_outline(1, 1, 4, 3), pt(4, 3)},
      {"outlined box, corners swapped", 0x4C, 4, 3, 1, 1, 0, box_outline(1, 1, 4, 3), pt(1, 1)},
      {"outlined box, other diagonal", 0x4C, 1, 3, 4, 1, 0, box_outline(1, 1, 4, 3), pt(4, 1)},
      {"outlined box partly off the screen",
       0x4C,
       -5,
       197,
       2,
       205,
       0,
       {{0, 197}, {1, 197}, {2, 197}, {2, 198}, {2, 199}},
       pt(2, 205)},
      // Edges left to right and bottom up, the pattern afresh on each.
      {"dashed outlined box", 0x4D, 3, 3, 0, 0, 0x8000, {{0, 0}, {3, 3}, {0, 3}}, pt(0, 0)},
      {"dashed outlined box, other diagonal",
       0x4D,
       0,
       3,
       3,
       0,
       0x8000,
       {{0, 0}, {3, 3}, {0, 3}},
       pt(3, 0)},
      {"filled box", 0x4E, 2, 2, 1, 1, 0, box_inside(1, 1, 2, 2), pt(1, 1)},
      {"filled box without the outline bit", 0x4A, 1, 1, 2, 2, 0, box_inside(1, 1, 2, 2), pt(2, 2)},
      {"filled box clipped", 0x4E, -20, 10, 10, 20, 0, box_inside(0, 10, 10, 20), pt(10, 20)},
      {"filled box off the screen", 0x4E, 400, 10, 500, 20, 0, {}, pt(500, 20)},
      {"dashed filled box, every row afresh",
       0x4F,
       0,
       0,
       17,
       1,
       0x8000,
       {{0, 0}, {16, 0}, {0, 1}, {16, 1}},
       pt(17, 1)},
      {"line off the screen", 0x48, -5, -5, -1, -300, 0, {}, pt(-1, -300)},
  };
  for (const auto& c : cases) {
    GraphicsMachine t;
    // Relative cases count from here: an offset of (-2, 1) ends at (8, 11). With both points
    // relative, (2, 3) leads to (12, 13), and (1, 0) from there to (13, 13).
    t.m.screen.graphics_cursor = pt(10, 10);
    draw_line(t.m, c.mask, c.x1, c.y1, c.x2, c.y2, 1, c.style);
    EXPECT_EQ(set_pixel_text(t.m.screen), pixel_text(c.pixels)) << c.what;
    // The cursor ends on the second point as given, not on the last pixel drawn: a box clipped
    // away entirely still leaves it at (500, 20).
    EXPECT_EQ(t.m.screen.graphics_cursor, c.cursor) << c.what;
    EXPECT_FALSE(t.m.errors.pending_fault) << c.what;
  }
}

// A solid filled box chooses its rows' stores once by the width; every width class, against
// the pixels one by one, and the tally as the watch sees it against one row added at a time.
TEST(DrawLine, FilledBoxesOfEveryWidthAndTheTallyTheWatchSees) {
  // Carries the screen into the callback and the tallies out of it. It has to outlive the drawing
  // call, because the watch holds only its address.
  struct Seen {
    const ScreenState* s;
    std::vector<std::uint64_t> tallies;
  };
  // The widths lie on both sides of 8, 16, 32 and 64 and go up to the full row of 320.
  const int widths[] = {1,  2,  3,  4,  5,  7,  8,   9,   15,  16,  17,  31,
                        32, 33, 63, 64, 65, 96, 101, 288, 289, 305, 319, 320};
  for (const int width : widths) {
    for (const int left : {0, 3, 320 - width}) {
      // A left edge of 3 does not fit the widest boxes: 3 + 319 passes 320. Such a box would be
      // clipped, and the count of a full width for each row below would no longer hold.
      if (left + width > frame_width) continue;
      const int top = 7, height = 5, right = left + width - 1, bottom = top + height - 1;
      // Told every two rows and a pixel; told only once the box is done; nobody told.
      for (const std::uint64_t every : {2 * static_cast<std::uint64_t>(width) + 1,
                                        5 * static_cast<std::uint64_t>(width), std::uint64_t{0}}) {
        GraphicsMachine t;
        // The background differs from both 0 and the box's colour, so a store that runs past
        // either edge of a row shows up in the comparison.
        t.m.screen.frame.fill(1);
        Seen seen{&t.m.screen, {}};
        if (every != 0) {
          // The callback captures nothing and reaches its data through the pointer. It reads the
          // tally at the moment it is told, so the pixels counted so far must be in the work
          // counter before the call.
          t.m.screen.watch = {[](void* c) {
                                auto& v = *static_cast<Seen*>(c);
                                v.tallies.push_back(v.s->work.pixels_drawn);
                              },
                              &seen, every};
        }
        draw_line(t.m, 0x4E, static_cast<float>(left), top, right, bottom, 2, solid_line);
        FramePixels want;
        want.fill(1);
        for (int y = top; y <= bottom; ++y) {
          for (int x = left; x <= right; ++x) {
            want[static_cast<std::size_t>(y * frame_width + x)] = 2;
          }
        }
        const std::string label = "width " + std::to_string(width) + " at " + std::to_string(left) +
                                  " told every " + std::to_string(every);
        EXPECT_TRUE(t.m.screen.frame == want) << label;
        std::vector<std::uint64_t> tallies;
        std::uint64_t tally = 0, painted = 0;
        for (int y = top; y <= bottom; ++y) {
          tally += static_cast<std::uint64_t>(width);
          // The threshold is tested after whole rows and the excess is dropped. For width 4 told
          // every 9, the rows bring 4, 8 and 12, so the watch is told once at 12; the last two
          // rows add only 8 and stay silent.
          if (every != 0 && (painted += static_cast<std::uint64_t>(width)) >= every) {
            painted = 0;
            tallies.push_back(tally);
          }
        }
        EXPECT_EQ(seen.tallies, tallies) << label;
        // The final tally also counts the rows after the last telling, and it must be right when
        // nobody is told.
        EXPECT_EQ(t.m.screen.work.pixels_drawn, tally) << label;
      }
    }
  }
}

// 5 keeps 1, 4 keeps 0 and -1 keeps 3. The last case lacks the mask's 0x08, so its colour argument
// is ignored and 3 is drawn.
TEST(DrawLine, UsesTheTwoLowBitsOfTheColour) {
  const struct {
    std::uint8_t mask;
    std::int16_t colour;
    ColourNumber drawn;
  } cases[] = {{0x48, 5, 1}, {0x48, 4, 0}, {0x48, -1, 3}, {0x48, 2, 2}, {0x40, 1, 3}};
  for (const auto& c : cases) {
    GraphicsMachine t;
    // A background of 2 makes a line in colour 0 visible.
    t.m.screen.frame.fill(2);
    draw_line(t.m, c.mask, 5, 5, 6, 5, c.colour, solid_line);
    EXPECT_EQ(read_pixel(t.m.screen, pt(6, 5)), c.drawn) << "colour " << c.colour;
  }
}

// Points of whole coordinates, as the title picture gives them, draw what the same points as
// reals draw, under every mask, near the cursor, off the screen and wrapping around 16 bits.
TEST(DrawLine, WholePointsDrawWhatTheRealOnesDraw) {
  // The pairs are one on the screen, one partly off it and one at the ends of the 16-bit range.
  // Under the relative bits the cursor is added: 300 + 32767 wraps to -32469.
  const ScreenPoint points[][2] = {
      {pt(10, 20), pt(150, 90)}, {pt(-40, 5), pt(30, -7)}, {pt(32767, -32768), pt(-32768, 32767)}};
  GraphicsMachine real, whole;
  for (int mask = 0; mask < 0x80; ++mask) {
    for (const auto& p : points) {
      for (GraphicsMachine* t : {&real, &whole}) {
        // Both machines serve the whole test, and each draw moves the cursor, so screen and cursor
        // are put back before the next pair.
        clear_screen(t->m);
        t->m.screen.graphics_cursor = pt(300, 190);
      }
      const auto m = static_cast<std::uint8_t>(mask);
      // Every 16-bit coordinate is exact as a 32-bit real, so the conversion itself cannot make
      // the two calls differ.
      draw_line(real.m, m, p[0].x, p[0].y, p[1].x, p[1].y, 6, 0xF0F0);
      draw_line(whole.m, m, p[0], p[1], 6, 0xF0F0);
      ASSERT_TRUE(whole.m.screen.frame == real.m.screen.frame) << "mask " << mask;
      ASSERT_EQ(whole.m.screen.graphics_cursor, real.m.screen.graphics_cursor) << "mask " << mask;
      // The work counters must agree too, so the version for whole points may not count its
      // drawing differently even where the picture is the same.
      ASSERT_EQ(whole.m.screen.work, real.m.screen.work) << "mask " << mask;
      ASSERT_FALSE(real.m.errors.pending_fault || whole.m.errors.pending_fault);
    }
  }
}

// Reals of every kind under every mask: each call ends, writes only inside the frame and
// leaves at most error 6 pending (the sanitised build checks for undefined behaviour).
TEST(DrawLine, AnyRealArgumentsEndWithoutHarm) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each also goes in as a 32-bit real, so none lies beyond that range.
  const double reals[] = {nan,    inf,   -inf, 1e38, -40000, 32767.5, -32768.5,
                          -32768, 32767, -1,   0,    160.5,  319,     200};
  GraphicsMachine t;
  // Steps of 3 give 43 masks from 0 to 126, each tried with all 196 pairs of reals. The step is
  // odd, so masks with and without the style bit take turns.
  for (int mask = 0; mask < 0x80; mask += 3) {
    for (double a : reals) {
      for (double b : reals) {
        // Put back before each call, since the last one moved it. From this corner even small
        // relative offsets can wrap.
        t.m.screen.graphics_cursor = pt(32767, -32768);
        // The pair is crossed: a is the first x and the second y, b the first y and the second x.
        // Each value thus reaches both axes, and both the 32-bit and the 64-bit parameters.
        draw_line(t.m, static_cast<std::uint8_t>(mask), static_cast<float>(a),
                  static_cast<float>(b), b, a, 1, 0xE3C7);
        // No fault is required, as many pairs are in range. One that is found is cleared, so the
        // next call is judged by its own.
        if (t.m.errors.pending_fault) {
          ASSERT_EQ(*t.m.errors.pending_fault, error::overflow);
          t.m.errors.pending_fault.reset();
        }
      }
    }
  }
  for (const auto pixel : t.m.screen.frame) ASSERT_LE(pixel, 1);
}

}  // namespace
}  // namespace toerma
