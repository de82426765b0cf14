// Speed of the area fill: an open region and a maze, each at two sizes, against a memset of the
// 64,000-byte frame measured in the same run. Each fill case reports x_memset, its time as a
// multiple of that memset, and ns_per_pixel, its time per pixel painted; the two sizes of a case
// show whether the cost grows in step with the pixels. Each also reports x_baseline, its time over
// the textbook span-stack fill (bench/baselines.h) of the same region in the same run.
//
// Every iteration fills the same region again: the region alternates between colours 1 and 2
// (with border colour 3, or with the paint colour as border), so each fill finds every pixel to
// paint, exactly as a fill of a fresh picture does.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "bench/baselines.h"
#include "bench/frame_memset.h"
#include "graphics/fill.h"
#include "graphics/screen_state.h"

namespace toerma {
namespace {

constexpr ColourNumber wall = 3;

std::uint8_t& at(ScreenState& s, int x, int y) {
  return s.frame[static_cast<std::size_t>(y) * frame_width + static_cast<std::size_t>(x)];
}

// Fills region (colour 1, bounded by colour 3 or the screen edge) from seed over and over. With
// same_colours the border colour is the paint colour, as in the fills of the title picture.
void run_fills(benchmark::State& state, ScreenState s, ScreenPoint seed,
               bool same_colours = false) {
  const auto pixels = std::count(s.frame.begin(), s.frame.end(), 1);
  ColourNumber paint = 2;
  bool ran_out = false;
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    ran_out |= flood_fill(s, seed, paint, same_colours ? paint : wall, statement_seed_capacity);
    benchmark::ClobberMemory();
    paint = static_cast<ColourNumber>(3 - paint);
  }
  const double per_fill = bench::report_x_memset(state, start);
  if (ran_out || std::count(s.frame.begin(), s.frame.end(), paint) != 0) {
    state.SkipWithError("the fill did not paint its whole region");
  }
  state.counters["pixels"] = static_cast<double>(pixels);
  state.counters["ns_per_pixel"] = per_fill / static_cast<double>(pixels);

  // The baseline fills the same region of a fresh copy, alternating its colours in the same way;
  // the case goes on with its own frame.
  ScreenState b = s;
  std::uint8_t baseline_paint = paint;
  const auto times = bench::baseline::best_ns(
      50,
      [&](int) {
        flood_fill(s, seed, paint, same_colours ? paint : wall, statement_seed_capacity);
        paint = static_cast<ColourNumber>(3 - paint);
      },
      [&](int) {
        bench::baseline::span_fill(b.frame, seed.x, seed.y, baseline_paint,
                                   same_colours ? baseline_paint : wall);
        baseline_paint = static_cast<std::uint8_t>(3 - baseline_paint);
      });
  bench::baseline::report_x_baseline(state, times, b.frame == s.frame);
}

// The whole screen from (0,0) with the border colour equal to the paint colour: no more than
// one seed waits at a time.
void BM_fill_whole_screen(benchmark::State& state) {
  ScreenState s;
  s.frame.fill(1);
  run_fills(state, s, {0, 0}, true);
}
BENCHMARK(BM_fill_whole_screen);

// An open region of width x height pixels at the top left: the whole screen, or a box.
void BM_fill_open(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  ScreenState s;
  s.frame.fill(wall);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) at(s, x, y) = 1;
  }
  run_fills(state, s, {static_cast<std::int16_t>(w / 2), static_cast<std::int16_t>(h / 2)});
}
BENCHMARK(BM_fill_open)->Args({320, 200})->Args({160, 100})->Args({3, 3})->Args({15, 15});

// A maze of corridors `corridor` pixels wide between walls one pixel thick, in the width x
// height pixels at the top left: a grid of cells joined by removing the walls between them in a
// random order wherever that joins two parts not yet connected. It branches and turns
// everywhere, so the fill works through many short spans and many waiting seeds (up to 103 of
// the 109 for the whole screen).
ScreenState maze(int w, int h, int corridor) {
  const int pitch = corridor + 1;
  const int cols = (w - 1) / pitch, rows = (h - 1) / pitch;
  ScreenState s;
  s.frame.fill(wall);
  // Opens the cells from (cx0, cy0) to (cx1, cy1) and the walls between them.
  auto open = [&](int cx0, int cy0, int cx1, int cy1) {
    for (int y = 1 + cy0 * pitch; y <= cy1 * pitch + corridor; ++y) {
      for (int x = 1 + cx0 * pitch; x <= cx1 * pitch + corridor; ++x) at(s, x, y) = 1;
    }
  };
  std::vector<int> part(static_cast<std::size_t>(cols * rows));
  auto part_of = [&](int i) {
    while (part[static_cast<std::size_t>(i)] != i) i = part[static_cast<std::size_t>(i)];
    return i;
  };
  struct Wall {
    int x, y, dx, dy;
  };
  std::vector<Wall> walls;
  for (int y = 0; y < rows; ++y) {
    for (int x = 0; x < cols; ++x) {
      part[static_cast<std::size_t>(y * cols + x)] = y * cols + x;
      open(x, y, x, y);
      if (x + 1 < cols) walls.push_back({x, y, 1, 0});
      if (y + 1 < rows) walls.push_back({x, y, 0, 1});
    }
  }
  std::mt19937 random(7);
  std::shuffle(walls.begin(), walls.end(), random);
  for (const Wall& wl : walls) {
    const int a = part_of(wl.y * cols + wl.x), b = part_of((wl.y + wl.dy) * cols + wl.x + wl.dx);
    if (a == b) continue;
    part[static_cast<std::size_t>(a)] = b;
    open(wl.x, wl.y, wl.x + wl.dx, wl.y + wl.dy);
  }
  return s;
}

// Arguments: width, height, corridor width.
void BM_fill_maze(benchmark::State& state) {
  run_fills(state,
            maze(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                 static_cast<int>(state.range(2))),
            {1, 1});
}
BENCHMARK(BM_fill_maze)->Args({320, 200, 3})->Args({160, 100, 3});

// The textbook span-stack fill of the same maze, as a benchmark of its own.
void BM_fill_maze_baseline(benchmark::State& state) {
  ScreenState s = maze(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)),
                       static_cast<int>(state.range(2)));
  std::uint8_t paint = 2;
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    bench::baseline::span_fill(s.frame, 1, 1, paint, wall);
    benchmark::ClobberMemory();
    paint = static_cast<std::uint8_t>(3 - paint);
  }
  bench::report_x_memset(state, start);
}
BENCHMARK(BM_fill_maze_baseline)->Args({320, 200, 3})->Args({160, 100, 3});

BENCHMARK(bench::frame_memset);

}  // namespace
}  // namespace toerma
