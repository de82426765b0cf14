// Draw-command strings of the longest length (32,767 characters): a square of short moves and
// one of long moves repeated, each run on a cleared screen, beside a memset of the 64,000-byte
// frame in the same run so that the ratio can be read.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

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
  for (auto _ : state) {
    clear_screen(m);
    run_draw_string(m, commands);
    benchmark::DoNotOptimize(m.screen.frame.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(commands.size()));
}
BENCHMARK(run_squares)->Arg(2)->Arg(150);

void memset_frame(benchmark::State& state) {
  FramePixels frame{};
  for (auto _ : state) {
    std::memset(frame.data(), 1, frame.size());
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(memset_frame);

}  // namespace
