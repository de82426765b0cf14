// Speed of text on the graphics screen: lines printed at the bottom row, each followed by a
// line end that scrolls rows 1 to 24, at two counts of lines and two line lengths. Beside the
// frame memset, each case has a baseline of the same memory in the same run: per line, a memset
// of the row's cells, a memmove of the 58,880 bytes of rows 2 to 24 and a memset of row 24;
// x_baseline is the case's time over it. ns_per_line shows whether the cost grows in step with
// the lines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/frame_memset.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"
#include "services/print.h"

namespace toerma {
namespace {

constexpr std::size_t row_bytes = 8 * frame_width;      // one text row: 8 pixel rows
constexpr std::size_t scrolled_bytes = 23 * row_bytes;  // rows 2 to 24 move up one row
constexpr std::size_t last_row_start = 23 * row_bytes;  // row 24

// What printing `lines` lines of `width` characters with their line ends must at least do to
// the frame, done with memset and memmove.
double baseline_ns(int lines, int width) {
  static FramePixels frame{};
  double best = 1e30;
  for (int batch = 0; batch < 5; ++batch) {
    const auto start = bench::Clock::now();
    for (int n = 0; n < lines; ++n) {
      benchmark::DoNotOptimize(frame.data());
      for (int k = 0; k < 8; ++k) {  // the cells of the line, one pixel row at a time
        std::memset(frame.data() + last_row_start + static_cast<std::size_t>(k) * frame_width,
                    n & 3, static_cast<std::size_t>(width) * 8);
      }
      std::memmove(frame.data(), frame.data() + row_bytes, scrolled_bytes);
      std::memset(frame.data() + last_row_start, 0, row_bytes);
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = bench::Clock::now() - start;
    best = std::min(best, took.count());
  }
  return best;
}

// Arguments: the number of lines and their length in characters. Each iteration starts at
// row 24, so every line end scrolls once (a line of 40 would scroll twice: its last character
// leaves a scroll pending, and the line end carries it out before its own).
void print_lines(benchmark::State& state) {
  const int lines = static_cast<int>(state.range(0));
  const int width = static_cast<int>(state.range(1));
  HeadlessHost h;
  Machine m(h.host);
  set_screen_mode(m, 1);
  std::string text;
  for (int i = 0; i < width; ++i) text += static_cast<char>('!' + i % 90);
  const TextValue line(text);
  const double baseline = baseline_ns(lines, width);
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    locate_text(m, 24, 1);
    for (int n = 0; n < lines; ++n) {
      print_text(m, line);
      print_newline(m);
    }
    benchmark::DoNotOptimize(m.screen.frame.data());
    benchmark::ClobberMemory();
  }
  const double ns = bench::report_x_memset(state, start);
  state.counters["x_baseline"] = ns / baseline;
  state.counters["ns_per_line"] = ns / lines;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * lines);
}
BENCHMARK(print_lines)->Args({10000, 39})->Args({1000, 39})->Args({10000, 10});

// One run of 32,767 characters from row 1: 819 whole rows with 796 scrolls, no line ends.
void write_longest_run(benchmark::State& state) {
  HeadlessHost h;
  Machine m(h.host);
  set_screen_mode(m, 1);
  std::string run(TextValue::max_length, 'x');
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    locate_text(m, 1, 1);
    write_text(m, {reinterpret_cast<const std::uint8_t*>(run.data()), run.size()});
    benchmark::DoNotOptimize(m.screen.frame.data());
    benchmark::ClobberMemory();
  }
  bench::report_x_memset(state, start);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(run.size()));
}
BENCHMARK(write_longest_run);

BENCHMARK(bench::frame_memset);

}  // namespace
}  // namespace toerma
