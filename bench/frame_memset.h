// The yardstick of every benchmark: one memset of the 64,000-byte frame, measured in the same
// run as the case it is compared with. A case reports x_memset, the time of one of its
// iterations as a multiple of that memset (its best batch), and x_memset_median, the same over
// the median batch, so figures from different machines can be compared.
//
// Every executable registers the memset itself as a benchmark too (BENCHMARK(frame_memset)),
// so that its own figure stands beside the ratios in the output.
#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

#include "platform/devices/display.h"

namespace toerma::bench {

using Clock = std::chrono::steady_clock;

// Nanoseconds of one memset of the frame over the batches measured so far in this run: the best
// batch and the median one. Each call measures a few batches more, so a case's ratio is taken
// against memsets measured close to it. The best batch is what the memset takes when nothing
// else runs; a busy machine slows the case but not that figure, so a ratio over it grows with
// the noise. The median batch is slowed about as much as the case, so a ratio over it varies
// less on a busy machine; on a quiet one both agree. The frame is marked as read and the memory
// as clobbered around each memset, so the compiler can neither drop it nor merge it with the
// next one.
struct MemsetTimes {
  double best;
  double median;
};
inline MemsetTimes frame_memset_ns() {
  alignas(64) static FramePixels frame{};
  static std::vector<double> batches;
  for (int batch = 0; batch < 3; ++batch) {
    constexpr int count = 2000;
    const auto start = Clock::now();
    for (int i = 0; i < count; ++i) {
      benchmark::DoNotOptimize(frame.data());
      std::memset(frame.data(), i & 3, frame.size());
      benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::nano> took = Clock::now() - start;
    batches.push_back(took.count() / count);
  }
  std::vector<double> sorted = batches;
  const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
  std::nth_element(sorted.begin(), middle, sorted.end());
  return {*std::min_element(batches.begin(), batches.end()), *middle};
}

// Sets a ratio to the frame memset under name (over the best batch) and name_median (over the
// median batch).
inline void report_over_memset(benchmark::State& state, const std::string& name, double ns) {
  const MemsetTimes memset = frame_memset_ns();
  state.counters[name] = ns / memset.best;
  state.counters[name + "_median"] = ns / memset.median;
}

// Nanoseconds per iteration of the loop that ran from start until now.
inline double ns_per_iteration(const benchmark::State& state, Clock::time_point start) {
  const std::chrono::duration<double, std::nano> took = Clock::now() - start;
  return took.count() /
         static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

// Sets x_memset and x_memset_median for the loop that ran from start until now; returns its
// nanoseconds per iteration for further counters.
inline double report_x_memset(benchmark::State& state, Clock::time_point start) {
  const double ns = ns_per_iteration(state, start);
  report_over_memset(state, "x_memset", ns);
  return ns;
}

// Sets pixels and ns_per_pixel for a case that touches this many pixels per iteration: two
// sizes of a case with equal ns_per_pixel show a cost that grows in step with the pixels.
inline void report_per_pixel(benchmark::State& state, double ns, double pixels) {
  state.counters["pixels"] = pixels;
  if (pixels > 0) state.counters["ns_per_pixel"] = ns / pixels;
}

// The frame pixels of colour other than 0.
inline double pixels_set(const FramePixels& frame) {
  return static_cast<double>(
      std::count_if(frame.begin(), frame.end(), [](auto p) { return p != 0; }));
}

// The baseline as a benchmark of its own.
inline void frame_memset(benchmark::State& state) {
  alignas(64) FramePixels frame{};
  int i = 0;
  const auto start = Clock::now();
  for (auto _ : state) {
    benchmark::DoNotOptimize(frame.data());
    std::memset(frame.data(), ++i & 3, frame.size());
    benchmark::ClobberMemory();
  }
  report_x_memset(state, start);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(frame.size()));
}

}  // namespace toerma::bench
