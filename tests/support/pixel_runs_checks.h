// The run operations on a row of the frame against plain pixel loops, for every run of a row:
// every start and end, so every way a run meets the groups of 16 and the ends of the row. Each
// test file that includes this names the suite (TOERMA_RUNS_SUITE) and picks the form of the runs
// it checks before it does.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "graphics/pixel_runs.h"
#include "support/open_rows_cases.h"

namespace toerma {
namespace {

// Rows of the first, a middle and the last line, from sparse to dense in each colour.
ScreenState rows_to_search() {
  ScreenState s;
  std::mt19937 random(11);
  const int rows[] = {0, 100, 199};
  const int one_in[] = {2, 40, 300};
  for (std::size_t i = 0; i < 3; ++i) {
    for (int x = 0; x < frame_width; ++x) {
      const bool other = random() % static_cast<unsigned>(one_in[i]) == 0;
      s.frame[static_cast<std::size_t>(rows[i] * frame_width + x)] =
          static_cast<std::uint8_t>(other ? 1 + random() % 3 : 0);
    }
  }
  return s;
}

TEST(TOERMA_RUNS_SUITE, SearchesFindWhatAPixelLoopFinds) {
  const ScreenState s = rows_to_search();
  auto pixel = [&](int y, int x) { return s.frame[static_cast<std::size_t>(y * frame_width + x)]; };
  for (const int y : {0, 100, 199}) {
    for (int from = 0; from < frame_width; ++from) {
      for (int to = from - 1; to < frame_width; ++to) {
        for (const ColourNumber c : {ColourNumber{0}, ColourNumber{2}}) {
          int want = from;
          while (want <= to && pixel(y, want) != c) ++want;
          ASSERT_EQ(find_colour(s, y, from, to, c), want)
              << "colour " << int{c} << " row " << y << " from " << from << " to " << to;
          if (to - from + 1 >= short_run) {
            ASSERT_EQ(holds_colour(s, y, from, to, SearchColour(c)), want <= to)
                << "holds " << int{c} << ", row " << y << " from " << from << " to " << to;
          }
          want = from;
          while (want <= to && (pixel(y, want) == c || pixel(y, want) == 3)) ++want;
          ASSERT_EQ(find_neither(s, y, from, to, c, 3), want)
              << "neither " << int{c} << " nor 3, row " << y << " from " << from << " to " << to;
          want = from;
          while (want <= to && pixel(y, want) == c) ++want;
          ASSERT_EQ(find_other(s, y, from, to, c), want)
              << "other than " << int{c} << ", row " << y << " from " << from << " to " << to;
          // Downwards from `to` to `from`.
          want = to;
          while (want >= from && pixel(y, want) != c) --want;
          ASSERT_EQ(find_colour_backwards(s, y, to, from, c), want)
              << "colour " << int{c} << " backwards, row " << y << " from " << to << " to " << from;
        }
      }
    }
  }
}

TEST(TOERMA_RUNS_SUITE, ShortRunBitsMarkWhatAPixelLoopFinds) {
  const ScreenState s = rows_to_search();
  const SearchColour a(2), b(3);
  for (const int y : {0, 100, 199}) {
    for (int from = 0; from < frame_width; ++from) {
      for (int to = from; to < std::min(frame_width, from + short_run); ++to) {
        unsigned of_a = 0, neither = 0;
        for (int x = from; x <= to; ++x) {
          const auto p = s.frame[static_cast<std::size_t>(y * frame_width + x)];
          of_a |= unsigned{p == 2} << (x - from);
          neither |= unsigned{p != 2 && p != 3} << (x - from);
        }
        const ShortRunBits got = short_run_bits(s, y, from, to, a, b);
        ASSERT_EQ(got.of_a, of_a) << "row " << y << " from " << from << " to " << to;
        ASSERT_EQ(got.of_neither, neither) << "row " << y << " from " << from << " to " << to;
      }
    }
  }
}

TEST(TOERMA_RUNS_SUITE, PaintCheckingARowTellsWhatAPixelLoopFinds) {
  // The paint of a wide run of row 0 that also looks at the same part of a sparse row: its
  // answer, and the ends test before it, against pixel loops, for every run it takes; the paint
  // must set the run and nothing else, as paint_run does.
  const ScreenState before = rows_to_search();
  auto pixel = [&](int y, int x) {
    return before.frame[static_cast<std::size_t>(y * frame_width + x)];
  };
  ScreenState s = before;
  for (const int other_y : {100, 199}) {
    for (const ColourNumber c : {ColourNumber{1}, ColourNumber{3}}) {
      for (int from = 0; from + checked_run <= frame_width; ++from) {
        for (int to = from + checked_run - 1; to < frame_width; ++to) {
          bool any = false, at_ends = pixel(other_y, from) == 2;
          for (int x = from; x <= to; ++x) {
            any |= pixel(other_y, x) == c;
            at_ends |= pixel(other_y, x) == c && (x < from + 16 || x > to - 16);
          }
          ASSERT_EQ(ends_open(s, other_y, from, to, SearchColour(c), SearchColour(2)), !at_ends)
              << "row " << other_y << " colour " << int{c} << " from " << from << " to " << to;
          ASSERT_EQ(
              paint_run_checking_row(s, 0, from, to, SearchColour(2), other_y, SearchColour(c)),
              any)
              << "row " << other_y << " colour " << int{c} << " from " << from << " to " << to;
          for (int x = 0; x < frame_width; ++x) {
            const auto i = static_cast<std::size_t>(x);
            ASSERT_EQ(s.frame[i], from <= x && x <= to ? 2 : pixel(0, x))
                << "run " << from << " to " << to << ", pixel " << x;
            s.frame[i] = before.frame[i];
          }
        }
      }
    }
  }
  EXPECT_EQ(s.frame, before.frame);  // no other row written
}

TEST(TOERMA_RUNS_SUITE, OpenRowsTakeAndPaintTheRowsThePixelRuleDoes) {
  testing::check_open_rows("rows", 6402, 2000, [](ScreenState& s, const testing::OpenRows& c) {
    return paint_rows_while_open(s, c.y, c.step, c.left, c.right, c.rows, c.walled_left,
                                 c.walled_right, SearchColour(c.paint), SearchColour(c.border));
  });
}

TEST(TOERMA_RUNS_SUITE, PaintSetsTheRunAndNothingElse) {
  // Each painter with the longest run it takes: the short one writes back the whole group of 16
  // around its run, which must come back as it was, also at the row's right end.
  struct Painter {
    const char* name;
    void (*paint)(ScreenState&, int y, int from, int to);
    int longest;
  };
  const Painter painters[] = {
      {"paint_run", [](ScreenState& s, int y, int from, int to) { paint_run(s, y, from, to, 3); },
       frame_width},
      {"paint_short_run",
       [](ScreenState& s, int y, int from, int to) {
         paint_short_run(s, y, from, to, SearchColour(3));
       },
       short_run},
  };
  const ScreenState before = rows_to_search();
  for (const Painter& painter : painters) {
    SCOPED_TRACE(painter.name);
    ScreenState s = before;
    for (int from = 0; from < frame_width; ++from) {
      for (int to = from; to < std::min(frame_width, from + painter.longest); ++to) {
        painter.paint(s, 199, from, to);
        for (int x = 0; x < frame_width; ++x) {
          const auto i = static_cast<std::size_t>(199 * frame_width + x);
          const int want = from <= x && x <= to ? 3 : before.frame[i];
          ASSERT_EQ(s.frame[i], want) << "run " << from << " to " << to << ", pixel " << x;
          s.frame[i] = before.frame[i];
        }
      }
    }
    EXPECT_EQ(s.frame, before.frame);
  }
}

}  // namespace
}  // namespace toerma
