// The title picture drawn from a cleared screen, against a memset of the 64,000-byte frame in
// the same run: the figure that bench/title_bench.cpp gives (picture_x_memset), in a plain
// program that builds natively and for Node.js alike, for bench/web/title_native_and_node.sh.
// Rounds of the picture, of the clearing and of the memset take turns; each is reported as the
// best round and the median round, the picture with the clearing (the median of its rounds)
// taken off:
//   picture_ns <best> <median>  memset_ns <best> <median>  picture_x_memset <best> <median>
// picture_x_memset is the best picture over the best memset and the median over the median.
//
// With --operations, each of the script's operations is timed on its own as the picture is
// drawn, and one line an operation follows: its number, its kind, the median of its times in
// nanoseconds (the clock's own cost, measured in the same run, taken off) and that over the
// median memset:
//   operation <n> <kind> <ns> <x_memset>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "graphics/screen.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"
#include "services/pacing.h"
#include "title/title_picture.h"

namespace {

using namespace toerma;
using Clock = std::chrono::steady_clock;

// The frame's bytes count as read: the compiler keeps every write before this point.
volatile std::uint8_t checksum = 0;
void keep(const FramePixels& frame) {
  std::atomic_signal_fence(std::memory_order_seq_cst);
  checksum = static_cast<std::uint8_t>(checksum + frame[frame.size() / 2]);
}

// Nanoseconds of one run of f, over one round of count runs.
template <typename F>
double round_ns(int count, F f) {
  const auto start = Clock::now();
  for (int i = 0; i < count; ++i) f(i);
  const std::chrono::duration<double, std::nano> took = Clock::now() - start;
  return took.count() / count;
}

double best(std::vector<double> v) {
  return *std::min_element(v.begin(), v.end());
}
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

const char* kind_name(TitleOperation::Kind kind) {
  switch (kind) {
    case TitleOperation::Kind::fill:
      return "fill";
    case TitleOperation::Kind::draw_string:
      return "draw_string";
    case TitleOperation::Kind::line:
      return "line";
    case TitleOperation::Kind::circle:
      return "circle";
    case TitleOperation::Kind::text:
      return "text";
  }
  return "?";
}

// The operations one by one, each round from a cleared screen.
void time_operations(Machine& m, double memset_ns) {
  constexpr int rounds = 501;
  const std::size_t count = title_script().size();
  std::vector<std::vector<double>> times(count);
  std::vector<double> clock_costs;
  for (int round = 0; round < rounds; ++round) {
    clear_screen(m);
    for (std::size_t i = 0; i < count; ++i) {
      const auto start = Clock::now();
      run_title_operation(m, i);
      pace_statement(m);
      const auto end = Clock::now();
      times[i].push_back(std::chrono::duration<double, std::nano>(end - start).count());
    }
    keep(m.screen.frame);
    const auto start = Clock::now();
    const auto end = Clock::now();
    clock_costs.push_back(std::chrono::duration<double, std::nano>(end - start).count());
  }
  const double clock_ns = median(clock_costs);
  for (std::size_t i = 0; i < count; ++i) {
    const double ns = std::max(0.0, median(times[i]) - clock_ns);
    std::printf("operation %2zu %-11s %8.0f %7.2f\n", i + 1, kind_name(title_script()[i].kind), ns,
                ns / memset_ns);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool operations = argc > 1 && std::string_view(argv[1]) == "--operations";
  HeadlessHost headless;
  Machine m{headless.host};
  set_screen_mode(m, 1);
  set_colours(m, 0, 1);
  alignas(64) static FramePixels frame{};
  constexpr int rounds = 31;
  std::vector<double> memsets, clears, pictures;
  for (int round = 0; round < rounds; ++round) {
    memsets.push_back(round_ns(2000, [](int i) {
      std::memset(frame.data(), i & 3, frame.size());
      keep(frame);
    }));
    clears.push_back(round_ns(2000, [&](int) {
      clear_screen(m);
      keep(m.screen.frame);
    }));
    pictures.push_back(round_ns(200, [&](int) {
      clear_screen(m);
      draw_title_picture(m);
      keep(m.screen.frame);
    }));
  }
  const double clear_ns = median(clears);
  const double picture_best = best(pictures) - clear_ns;
  const double picture_median = median(pictures) - clear_ns;
  const double memset_best = best(memsets), memset_median = median(memsets);
  std::printf("picture_ns %.0f %.0f  memset_ns %.0f %.0f  picture_x_memset %.1f %.1f\n",
              picture_best, picture_median, memset_best, memset_median, picture_best / memset_best,
              picture_median / memset_median);
  if (operations) time_operations(m, memset_median);
  return 0;
}
