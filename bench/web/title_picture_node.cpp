// The title picture in the WebAssembly build, run under Node.js, against a memset of the
// 64,000-byte frame in the same run: the figure that bench/title_bench.cpp gives natively
// (picture_x_memset), for a build without Google Benchmark. Prints the best of several rounds:
//   title picture  <ns>  memset  <ns>  picture_x_memset  <ratio>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "graphics/screen.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"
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

// Nanoseconds of one run of f: the best of rounds of count runs each.
template <typename F>
double best_ns(int count, F f) {
  double best = 1e30;
  for (int round = 0; round < 15; ++round) {
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) f(i);
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    best = std::min(best, took.count() / count);
  }
  return best;
}

}  // namespace

int main() {
  HeadlessHost headless;
  Machine m{headless.host};
  set_screen_mode(m, 1);
  set_colours(m, 0, 1);
  static FramePixels frame{};
  const double memset_ns = best_ns(2000, [](int i) {
    std::memset(frame.data(), i & 3, frame.size());
    keep(frame);
  });
  const double clear_ns = best_ns(2000, [&](int) {
    clear_screen(m);
    keep(m.screen.frame);
  });
  const double picture_ns = best_ns(200, [&](int) {
    clear_screen(m);
    draw_title_picture(m);
    keep(m.screen.frame);
  });
  std::printf("title picture  %.0f ns  memset  %.0f ns  picture_x_memset  %.1f\n",
              picture_ns - clear_ns, memset_ns, (picture_ns - clear_ns) / memset_ns);
  return 0;
}
