// Blocks of open rows for the tests of their passes (paint_rows_while_open and the forms of
// paint_open_rows): random frames whose blocks end in every way the pass looks at, and the
// pass's rule written with single pixels.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>

#include "graphics/screen_state.h"

namespace toerma::testing {

struct OpenRows {
  int y, step, left, right, rows;
  bool walled_left, walled_right;
  ColourNumber paint, border;
};

inline std::uint8_t& pixel_at(ScreenState& s, int x, int y) {
  return s.frame[static_cast<std::size_t>(y) * frame_width + static_cast<std::size_t>(x)];
}

// The rule pixel by pixel: a row is taken while the pixels beside its walled ends have the
// border colour, the row after it has neither colour at left and no border pixel among its
// first and last 16 pixels of left..right; it is then painted, and the rows end after it when
// the row after it has a border pixel anywhere in left..right.
inline int open_rows_by_pixels(ScreenState& s, const OpenRows& c) {
  int y = c.y;
  for (int taken = 0; taken < c.rows; ++taken, y += c.step) {
    const int next = y + c.step;
    if ((c.walled_left && pixel_at(s, c.left - 1, y) != c.border) ||
        (c.walled_right && pixel_at(s, c.right + 1, y) != c.border)) {
      return taken;
    }
    const std::uint8_t first = pixel_at(s, c.left, next);
    bool open = first != c.paint && first != c.border, found = false;
    for (int x = c.left; x <= c.right; ++x) {
      if (pixel_at(s, x, next) != c.border) continue;
      found = true;
      open &= c.left + 16 <= x && x <= c.right - 16;
    }
    if (!open) return taken;
    for (int x = c.left; x <= c.right; ++x) pixel_at(s, x, y) = c.paint;
    if (found) return taken;
  }
  return c.rows;
}

// A block of rows left..right of 64 to 320 pixels, up or down, on a background of a third colour,
// walled on both sides (where the frame leaves room) with a few gaps; now and then a row holds
// a border pixel among its first or last 16 pixels or in between, or a first pixel of the
// paint colour; paint and border alike or not.
inline OpenRows random_open_rows(std::mt19937& random, ScreenState& s) {
  auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  OpenRows c{};
  const int width = 64 + below(frame_width - 64 + 1);
  c.left = below(frame_width - width + 1);
  c.right = c.left + width - 1;
  c.step = below(2) ? 1 : -1;
  c.y = below(frame_height);
  const int room = c.step > 0 ? frame_height - 1 - c.y : c.y;
  c.rows = below(room + 1);
  c.walled_left = c.left > 0 && below(4) != 0;
  c.walled_right = c.right < frame_width - 1 && below(4) != 0;
  c.border = static_cast<ColourNumber>(below(4));
  c.paint = below(3) == 0 ? c.border : static_cast<ColourNumber>(below(4));
  auto background = static_cast<std::uint8_t>(below(4));
  while (background == c.border || background == c.paint) {
    background = static_cast<std::uint8_t>((background + 1) % 4);
  }
  s.frame.fill(background);
  const int ends_every = 20 + below(200);
  for (int y = 0; y < frame_height; ++y) {
    if (c.left > 0 && below(50) != 0) pixel_at(s, c.left - 1, y) = c.border;
    if (c.right < frame_width - 1 && below(50) != 0) pixel_at(s, c.right + 1, y) = c.border;
    if (below(ends_every) == 0) {
      const int where = below(3), offset = below(16);
      const int x = where == 0   ? c.left + offset
                    : where == 1 ? c.right - offset
                                 : c.left + 16 + below(width - 32);
      pixel_at(s, x, y) = c.border;
    }
    if (below(ends_every) == 0) pixel_at(s, c.left, y) = c.paint;
  }
  return c;
}

// Rounds of random blocks through `pass` (called as pass(s, c), returning the rows taken),
// each against the rule by pixels: the rows taken and the whole frame.
template <typename Pass>
void check_open_rows(const std::string& name, std::uint32_t seed, int rounds, Pass pass) {
  std::mt19937 random(seed);
  for (int round = 0; round < rounds; ++round) {
    ScreenState s;
    const OpenRows c = random_open_rows(random, s);
    ScreenState want = s;
    const int want_taken = open_rows_by_pixels(want, c);
    const std::string where = name + ", round " + std::to_string(round) + ": rows from " +
                              std::to_string(c.y) + " by " + std::to_string(c.step) + ", " +
                              std::to_string(c.left) + " to " + std::to_string(c.right);
    ASSERT_EQ(pass(s, c), want_taken) << where;
    ASSERT_TRUE(s.frame == want.frame) << where;
  }
}

}  // namespace toerma::testing
