// The title picture drawn from a cleared screen, against a baseline in the same run that writes
// the 64,000-pixel frame with memset, so that the ratio of the two can be read. Each round of
// the picture clears the screen first, which costs about one memset of its own.
#include <benchmark/benchmark.h>

#include <cstring>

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
    m.texts.reset(24, TextStore::max_capacity);
    set_screen_mode(m, 1);
    set_colours(m, 0, 1);
  }
};

void title_picture(benchmark::State& state) {
  Screen s;
  for (auto _ : state) {
    clear_screen(s.m);
    draw_title_picture(s.m);
    benchmark::DoNotOptimize(s.m.screen.frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(title_picture);

void memset_frame(benchmark::State& state) {
  Screen s;
  int colour = 0;
  for (auto _ : state) {
    std::memset(s.m.screen.frame.data(), colour++ & 3, s.m.screen.frame.size());
    benchmark::DoNotOptimize(s.m.screen.frame.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(memset_frame);

}  // namespace
