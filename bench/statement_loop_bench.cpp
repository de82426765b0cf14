// A program that computes without drawing (a loop of jumps, 100,000 statements an iteration),
// on a display without a live rate (the headless host) and on one that shows the frame 60 times
// a second while a program computes (the window's and the page's rate): the live display's
// check between statements must cost such a loop next to nothing.
#include <benchmark/benchmark.h>

#include "bench/frame_memset.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"
#include "services/pacing.h"
#include "services/statement_program.h"

namespace {

using namespace toerma;

constexpr std::uint64_t statements = 100'000;

// Argument: the display's live rate.
void jump_loop(benchmark::State& state) {
  const auto program = read_program_text("again:\njump again\n");
  HeadlessHost headless;
  headless.display.live_frames_per_second = static_cast<int>(state.range(0));
  Machine m{headless.host};
  set_pace(m, Pace::instant);
  const auto start = bench::Clock::now();
  for (auto _ : state) {
    m.statement_budget = statements;
    try {
      program->run(m);
    } catch (const StatementBudgetSpent&) {
    }
  }
  bench::report_x_memset(state, start);
}
BENCHMARK(jump_loop)->Arg(0)->Arg(60);

BENCHMARK(bench::frame_memset);

}  // namespace
