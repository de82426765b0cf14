// The checkpoint of the pace on a machine.
#include "services/pacing.h"

#include "graphics/screen.h"
#include "services/program_services.h"

namespace toerma {

namespace {

// How often a long operation stops at a checkpoint: about every this much of the model's time.
constexpr std::uint64_t watch_cycles = pace_model::cycles_per_second / 200;  // 5 ms

void checkpoint_during_work(void* machine) {
  pace_checkpoint(*static_cast<Machine*>(machine));
}

}  // namespace

void set_pace(Machine& m, Pace pace) {
  m.pacer.set(pace, m.host.display.live_rate());
  m.screen.watch = {};
  if (pace == Pace::pc) {
    m.screen.watch = {checkpoint_during_work, &m,
                      watch_cycles / pace_model::cycles_per_pixel_filled};
  }
}

void pace_checkpoint(Machine& m) {
  const Pacer::Step step = m.pacer.checkpoint(Pacer::Clock::now(), m.screen.work);
  if (step.pause > Pacer::Clock::duration::zero() &&
      m.host.keyboard.pause(std::chrono::ceil<std::chrono::milliseconds>(step.pause))) {
    end_program(m);
  }
  if (step.show) present_screen(m);
}

}  // namespace toerma
