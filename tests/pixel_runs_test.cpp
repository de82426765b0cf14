// The run operations on a row of the frame against plain pixel loops, for every run of a row:
// every start and end, so every way a run meets the groups of 16 and the ends of the row.
#include "graphics/pixel_runs.h"

#include <gtest/gtest.h>

#include <random>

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

TEST(PixelRuns, SearchesFindWhatAPixelLoopFinds) {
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
          want = from;
          while (want <= to && (pixel(y, want) == c || pixel(y, want) == 3)) ++want;
          ASSERT_EQ(find_neither(s, y, from, to, c, 3), want)
              << "neither " << int{c} << " nor 3, row " << y << " from " << from << " to " << to;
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

TEST(PixelRuns, PaintSetsTheRunAndNothingElse) {
  const ScreenState before = rows_to_search();
  ScreenState s = before;
  for (int from = 0; from < frame_width; ++from) {
    for (int to = from; to < frame_width; ++to) {
      paint_run(s, 199, from, to, 3);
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

}  // namespace
}  // namespace toerma
