// Speed of the figure services: lines of every slope at two sizes (inside the screen, and
// reaching far past it so that the clipper runs), circles and arcs from radius 1 to 6553, and
// a memset of the 64,000-byte frame in the same run as the baseline: each case reports
// x_memset, its time as a multiple of that memset. Lines and whole circles also report
// x_baseline, their time over the textbook Bresenham line or midpoint ellipse of the same
// figures in the same run (bench/baselines.h), and same_pixels.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/baselines.h"
#include "bench/frame_memset.h"
#include "graphics/figures.h"
#include "graphics/screen.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"

namespace toerma {
namespace {

ScreenPoint pt(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

struct Segment {
  ScreenPoint a, b;
};

// The pixels that drawing each of the lines sets inside the screen, added up: each drawn alone
// on a blank frame, since a segment never sets one pixel twice.
double pixels_touched(const std::vector<Segment>& lines) {
  double total = 0;
  ScreenState s;
  for (const Segment& l : lines) {
    s.frame.fill(0);
    draw_segment(s, l.a, l.b, 1, solid_line);
    total += bench::pixels_set(s.frame);
  }
  return total;
}

// Lines through the centre of the screen to every point of a rectangle's border, so every
// slope comes up: half_width x half_height is the size of the rectangle about (160,100).
std::vector<Segment> lines_of_every_slope(int half_width, int half_height) {
  std::vector<Segment> lines;
  for (int dx = -half_width; dx <= half_width; ++dx) {
    lines.push_back({pt(160 - dx, 100 - half_height), pt(160 + dx, 100 + half_height)});
  }
  for (int dy = -half_height; dy <= half_height; ++dy) {
    lines.push_back({pt(160 - half_width, 100 - dy), pt(160 + half_width, 100 + dy)});
  }
  return lines;
}

// Arguments: the half width and half height of the rectangle the lines reach.
void BM_lines_every_slope(benchmark::State& state) {
  const auto lines =
      lines_of_every_slope(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ScreenState s;
  const double pixels = pixels_touched(lines);
  ColourNumber colour = 1;
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    for (const Segment& l : lines) draw_segment(s, l.a, l.b, colour, solid_line);
    colour = static_cast<ColourNumber>(colour % 3 + 1);
    benchmark::ClobberMemory();
  }
  const double ns = bench::report_x_memset(state, start);
  bench::report_per_pixel(state, ns, pixels);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(lines.size()));

  ScreenState ours, theirs;
  for (const Segment& l : lines) draw_segment(ours, l.a, l.b, 1, solid_line);
  auto baseline = [&](int i) {
    benchmark::DoNotOptimize(theirs.frame.data());
    for (const Segment& l : lines) {
      bench::baseline::bresenham_line(theirs.frame, l.a.x, l.a.y, l.b.x, l.b.y,
                                      static_cast<std::uint8_t>(i % 3 + 1));
    }
  };
  baseline(0);
  const bool same = ours.frame == theirs.frame;
  auto draw = [&](int i) {
    for (const Segment& l : lines) {
      draw_segment(s, l.a, l.b, static_cast<ColourNumber>(i % 3 + 1), solid_line);
    }
  };
  bench::baseline::report_x_baseline(state, bench::baseline::best_ns(20, draw, baseline), same);
}
BENCHMARK(BM_lines_every_slope)->Args({16, 10})->Args({159, 99})->Args({480, 300});

void BM_dashed_lines_every_slope(benchmark::State& state) {
  const auto lines = lines_of_every_slope(159, 99);
  ScreenState s;
  const double pixels = pixels_touched(lines);
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    for (const Segment& l : lines) draw_segment(s, l.a, l.b, 2, 0xF0F0);
    benchmark::ClobberMemory();
  }
  bench::report_per_pixel(state, bench::report_x_memset(state, start), pixels);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_dashed_lines_every_slope);

struct GraphicsMachine {
  HeadlessHost headless;
  Machine m{headless.host};
  GraphicsMachine() { set_screen_mode(m, 1); }
};

void BM_filled_box(benchmark::State& state) {
  GraphicsMachine g;
  const int half = static_cast<int>(state.range(0));
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    draw_line(g.m, 0x4E, static_cast<float>(160 - half), static_cast<float>(100 - half), 160 + half,
              100 + half, 1, solid_line);
    benchmark::ClobberMemory();
  }
  bench::report_per_pixel(state, bench::report_x_memset(state, start),
                          bench::pixels_set(g.m.screen.frame));
}
BENCHMARK(BM_filled_box)->Arg(10)->Arg(200);

// A circle of the given radius about (cx, cy) with the mode's aspect, against the textbook
// midpoint ellipse with the same radii.
void run_circle(benchmark::State& state, double radius, int cx, int cy) {
  GraphicsMachine g;
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    draw_circle(g.m, 0x08, cx, cy, radius, 1, 0, 0, 0);
    benchmark::ClobberMemory();
  }
  const double ns = bench::report_x_memset(state, start);
  bench::report_per_pixel(state, ns, bench::pixels_set(g.m.screen.frame));

  const auto ry =
      static_cast<int>(std::nearbyint(static_cast<long double>(radius) * g.m.screen.aspect_factor));
  FramePixels theirs{};
  auto baseline = [&](int) {
    benchmark::DoNotOptimize(theirs.data());
    bench::baseline::midpoint_ellipse(theirs, cx, cy, static_cast<int>(radius), ry, 1);
  };
  baseline(0);
  const bool same = theirs == g.m.screen.frame;
  auto draw = [&](int) { draw_circle(g.m, 0x08, cx, cy, radius, 1, 0, 0, 0); };
  bench::baseline::report_x_baseline(state, bench::baseline::best_ns(50, draw, baseline), same);
}

// Argument: the radius, about the centre of the screen.
void BM_circle(benchmark::State& state) {
  run_circle(state, static_cast<double>(state.range(0)), 160, 100);
}
BENCHMARK(BM_circle)->Arg(1)->Arg(15)->Arg(90)->Arg(1000)->Arg(6553);

// Argument: the radius; the centre lies below the screen, so that the top of the curve crosses
// the screen from side to side 50 rows above its bottom edge and the rest lies off it.
void BM_circle_crossing_screen(benchmark::State& state) {
  const auto radius = static_cast<double>(state.range(0));
  const auto below = static_cast<int>(std::nearbyint(radius * 0.8333333)) + 150;
  run_circle(state, radius, 160, below);
}
BENCHMARK(BM_circle_crossing_screen)->Arg(6553)->Arg(1000);

// The textbook midpoint ellipse of the circle about the centre, as a benchmark of its own.
void BM_circle_baseline(benchmark::State& state) {
  FramePixels f{};
  const auto rx = static_cast<int>(state.range(0));
  const auto ry = static_cast<int>(std::nearbyint(rx * 0.8333333));
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(f.data());
    bench::baseline::midpoint_ellipse(f, 160, 100, rx, ry, 1);
    benchmark::ClobberMemory();
  }
  bench::report_x_memset(state, start);
}
BENCHMARK(BM_circle_baseline)->Arg(15)->Arg(90);

// The title picture's kind of arc: the right half with radius lines.
void BM_arc(benchmark::State& state) {
  GraphicsMachine g;
  const double radius = static_cast<double>(state.range(0));
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    draw_circle(g.m, 0x0E, 160, 100, radius, 2, -4.71F, -1.57F, 0);
    benchmark::ClobberMemory();
  }
  bench::report_per_pixel(state, bench::report_x_memset(state, start),
                          bench::pixels_set(g.m.screen.frame));
}
BENCHMARK(BM_arc)->Arg(15)->Arg(90)->Arg(6553);

BENCHMARK(bench::frame_memset);

}  // namespace
}  // namespace toerma
