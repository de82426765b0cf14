// Speed of the figure services: lines of every slope at two sizes (inside the screen, and
// reaching far past it so that the clipper runs), circles and arcs from radius 1 to 6553, and
// a memset of the 64,000-byte frame in the same run as the baseline.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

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

void BM_MemsetFrame(benchmark::State& state) {
  ScreenState s;
  int value = 0;
  for (auto _ : state) {
    std::memset(s.frame.data(), value++ & 3, s.frame.size());
    benchmark::DoNotOptimize(s.frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(s.frame.size()));
}
BENCHMARK(BM_MemsetFrame);

// Arguments: the half width and half height of the rectangle the lines reach.
void BM_LinesEverySlope(benchmark::State& state) {
  const auto lines =
      lines_of_every_slope(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
  ScreenState s;
  ColourNumber colour = 1;
  for (auto _ : state) {
    for (const Segment& l : lines) draw_segment(s, l.a, l.b, colour, solid_line);
    colour = static_cast<ColourNumber>(colour % 3 + 1);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_LinesEverySlope)->Args({16, 10})->Args({159, 99})->Args({480, 300});

void BM_DashedLinesEverySlope(benchmark::State& state) {
  const auto lines = lines_of_every_slope(159, 99);
  ScreenState s;
  for (auto _ : state) {
    for (const Segment& l : lines) draw_segment(s, l.a, l.b, 2, 0xF0F0);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(lines.size()));
}
BENCHMARK(BM_DashedLinesEverySlope);

struct GraphicsMachine {
  HeadlessHost headless;
  Machine m{headless.host};
  GraphicsMachine() { set_screen_mode(m, 1); }
};

void BM_FilledBox(benchmark::State& state) {
  GraphicsMachine g;
  const int half = static_cast<int>(state.range(0));
  for (auto _ : state) {
    draw_line(g.m, 0x4E, static_cast<float>(160 - half), static_cast<float>(100 - half), 160 + half,
              100 + half, 1, solid_line);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FilledBox)->Arg(10)->Arg(200);

// Argument: the radius, about the centre of the screen.
void BM_Circle(benchmark::State& state) {
  GraphicsMachine g;
  const double radius = static_cast<double>(state.range(0));
  for (auto _ : state) {
    draw_circle(g.m, 0x08, 160, 100, radius, 1, 0, 0, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Circle)->Arg(1)->Arg(15)->Arg(90)->Arg(1000)->Arg(6553);

// The title picture's kind of arc: the right half with radius lines.
void BM_Arc(benchmark::State& state) {
  GraphicsMachine g;
  const double radius = static_cast<double>(state.range(0));
  for (auto _ : state) {
    draw_circle(g.m, 0x0E, 160, 100, radius, 2, -4.71F, -1.57F, 0);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_Arc)->Arg(15)->Arg(90)->Arg(6553);

}  // namespace
}  // namespace toerma
