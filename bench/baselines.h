// Baselines beside the frame memset: the textbook way of doing a case's work on the same frame
// of one byte a pixel, each a few dozen lines written for the comparison and used by nothing
// else. A case reports x_baseline, its time over its baseline's time in the same run, and
// same_pixels, 1 when the baseline leaves the same frame as the case. For x_baseline both are
// timed alike, in batches that take turns, and the best batch of each counts: a batch slowed
// down by other work on the machine then counts for neither.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "bench/frame_memset.h"
#include "platform/devices/display.h"

namespace toerma::bench::baseline {

inline void plot(FramePixels& f, int x, int y, std::uint8_t c) {
  if (0 <= x && x < frame_width && 0 <= y && y < frame_height) {
    f[static_cast<std::size_t>(y) * frame_width + static_cast<std::size_t>(x)] = c;
  }
}

// The textbook span-stack flood fill: pop a seed, walk left and right to the region's ends,
// paint the span, and push one seed for each run of fillable pixels in the rows above and
// below. A pixel is fillable when it has neither the border nor the paint colour.
inline void span_fill(FramePixels& f, int seed_x, int seed_y, std::uint8_t paint,
                      std::uint8_t border) {
  auto px = [&](int x, int y) -> std::uint8_t& {
    return f[static_cast<std::size_t>(y) * frame_width + static_cast<std::size_t>(x)];
  };
  auto fillable = [&](int x, int y) { return px(x, y) != border && px(x, y) != paint; };
  if (!fillable(seed_x, seed_y)) return;
  static std::vector<std::pair<int, int>> stack;  // kept between calls: no allocation timed
  stack.clear();
  stack.emplace_back(seed_x, seed_y);
  while (!stack.empty()) {
    const auto [sx, y] = stack.back();
    stack.pop_back();
    if (!fillable(sx, y)) continue;
    int left = sx, right = sx;
    while (left > 0 && fillable(left - 1, y)) --left;
    while (right < frame_width - 1 && fillable(right + 1, y)) ++right;
    for (int x = left; x <= right; ++x) px(x, y) = paint;
    for (const int ny : {y - 1, y + 1}) {
      if (ny < 0 || ny >= frame_height) continue;
      for (int x = left; x <= right; ++x) {
        if (fillable(x, ny) && (x == left || !fillable(x - 1, ny))) stack.emplace_back(x, ny);
      }
    }
  }
}

// The textbook Bresenham line, every pixel checked against the frame.
inline void bresenham_line(FramePixels& f, int x0, int y0, int x1, int y1, std::uint8_t c) {
  const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
  const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (true) {
    plot(f, x0, y0, c);
    if (x0 == x1 && y0 == y1) return;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// The textbook midpoint ellipse with radii rx and ry about (cx, cy), in integers: the first
// region steps x, the second y, each setting the four mirrored points.
inline void midpoint_ellipse(FramePixels& f, int cx, int cy, int rx, int ry, std::uint8_t c) {
  const std::int64_t rx2 = std::int64_t{rx} * rx, ry2 = std::int64_t{ry} * ry;
  auto plot4 = [&](int x, int y) {
    plot(f, cx + x, cy + y, c);
    plot(f, cx - x, cy + y, c);
    plot(f, cx + x, cy - y, c);
    plot(f, cx - x, cy - y, c);
  };
  int x = 0, y = ry;
  std::int64_t px = 0, py = 2 * rx2 * y;
  // Four times the decision value, so that it stays whole.
  std::int64_t d = 4 * ry2 - 4 * rx2 * ry + rx2;
  while (px < py) {
    plot4(x, y);
    ++x;
    px += 2 * ry2;
    if (d < 0) {
      d += 4 * ry2 + 4 * px;
    } else {
      --y;
      py -= 2 * rx2;
      d += 4 * ry2 + 4 * px - 4 * py;
    }
  }
  d = ry2 * (2 * x + 1) * (2 * x + 1) + 4 * rx2 * (y - 1) * (y - 1) - 4 * rx2 * ry2;
  while (y >= 0) {
    plot4(x, y);
    --y;
    py -= 2 * rx2;
    if (d > 0) {
      d += 4 * rx2 - 4 * py;
    } else {
      ++x;
      px += 2 * ry2;
      d += 4 * rx2 - 4 * py + 4 * px;
    }
  }
}

// Nanoseconds of one run of the case's work and of the baseline's, each the best of a few
// batches of count runs, the batches of the two taking turns.
template <typename Case, typename Baseline>
std::pair<double, double> best_ns(int count, Case case_work, Baseline baseline_work) {
  auto batch = [count](auto& work) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
      work(i);
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    return took.count() / count;
  };
  double best_case = 1e30, best_baseline = 1e30;
  for (int round = 0; round < 5; ++round) {
    best_case = std::min(best_case, batch(case_work));
    best_baseline = std::min(best_baseline, batch(baseline_work));
  }
  return {best_case, best_baseline};
}

// Sets x_baseline and same_pixels from the times best_ns gives.
inline void report_x_baseline(benchmark::State& state, std::pair<double, double> case_and_baseline,
                              bool same_pixels) {
  state.counters["x_baseline"] = case_and_baseline.first / case_and_baseline.second;
  state.counters["same_pixels"] = same_pixels ? 1 : 0;
}

}  // namespace toerma::bench::baseline
