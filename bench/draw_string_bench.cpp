// Draw-command strings of the longest length (32,767 characters): a square of short moves and
// one of long moves repeated, each run on a cleared screen, beside a memset of the 64,000-byte
// frame in the same run: each reports x_memset, its time over that memset, and ns_per_pixel.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "bench/frame_memset.h"
#include "graphics/draw_string.h"
#include "graphics/screen.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"

namespace {

using namespace toerma;

// "BM10,10" and then the square of side `side` as often as it fits, padded with blanks.
std::string squares(int side) {
  const std::string n = std::to_string(side);
  const std::string square = "R" + n + "D" + n + "L" + n + "U" + n;
  std::string commands = "C1 BM10,10";
  while (commands.size() + square.size() <= TextValue::max_length) commands += square;
  commands.resize(TextValue::max_length, ' ');
  return commands;
}

void run_squares(benchmark::State& state) {
  HeadlessHost h;
  Machine m(h.host);
  set_screen_mode(m, 1);
  const TextValue commands(squares(static_cast<int>(state.range(0))));
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    clear_screen(m);
    run_draw_string(m, commands);
    benchmark::DoNotOptimize(m.screen.frame.data());
    benchmark::ClobberMemory();
  }
  const double ns = bench::report_x_memset(state, start);
  // Pixels touched: each of the four moves of a square sets side + 1 pixels.
  const auto squares_drawn = std::count(commands.bytes().begin(), commands.bytes().end(), 'R');
  bench::report_per_pixel(
      state, ns,
      4.0 * static_cast<double>(squares_drawn) * (static_cast<double>(state.range(0)) + 1.0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(commands.size()));
}
BENCHMARK(run_squares)->Arg(2)->Arg(150);

BENCHMARK(bench::frame_memset);

}  // namespace
