// The title picture drawn from a cleared screen, against a baseline in the same run that writes
// the 64,000-pixel frame with memset: x_memset is the ratio of the two. Each round of the
// picture clears the screen first, which costs about one memset of its own; picture_x_memset
// is the picture alone, the clearing (measured on its own in the same run) taken off.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench/frame_memset.h"
#include "graphics/screen.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"
#include "title/title_picture.h"

namespace {

using namespace toerma;

struct Screen {
  HeadlessHost headless;
  Machine m{headless.host};
  Screen() {
    set_screen_mode(m, 1);
    set_colours(m, 0, 1);
  }
};

void title_picture(benchmark::State& state) {
  Screen s;
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    clear_screen(s.m);
    draw_title_picture(s.m);
    benchmark::DoNotOptimize(s.m.screen.frame.data());
    benchmark::ClobberMemory();
  }
  const double ns = bench::report_x_memset(state, start);

  constexpr int clears = 2000;
  const auto clear_start = bench::Clock::now();
  for (int i = 0; i < clears; ++i) {
    clear_screen(s.m);
    benchmark::DoNotOptimize(s.m.screen.frame.data());
    benchmark::ClobberMemory();
  }
  const std::chrono::duration<double, std::nano> clearing = bench::Clock::now() - clear_start;
  bench::report_over_memset(state, "picture_x_memset", ns - clearing.count() / clears);
}
BENCHMARK(title_picture);

BENCHMARK(bench::frame_memset);

}  // namespace
