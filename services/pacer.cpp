// The pacer's checkpoint.
#include "services/pacer.h"

namespace toerma {

void Pacer::set(Pace pace, int live_rate) {
  pace_ = pace;
  live_rate_ = live_rate > 0 ? live_rate : 0;
  live_period_ =
      live_rate_ > 0
          ? std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / live_rate_
          : Clock::duration{};
  active_ = pace_ == Pace::pc || live_rate_ > 0;
  countdown_ = 1;
  anchored_ = false;
  next_show_ = {};
  next_show_model_ = {};
}

Pacer::Step Pacer::checkpoint(Clock::time_point now, const WorkTally& work) {
  Step step;
  bool due = false;
  if (pace_ == Pace::instant) {
    countdown_ = statements_between_clock_reads;
    // The first show a period after the first checkpoint: what is drawn at once is shown by
    // the key wait after it, as it always was.
    if (!anchored_) {
      anchored_ = true;
      next_show_ = now + live_period_;
    }
    due = now >= next_show_;
  } else {
    countdown_ = 1;  // a statement can cost a long time on the PC: every one counts
    const std::chrono::nanoseconds model = model_time(work);
    if (!anchored_ || now - anchor_ > model + longest_lag) {
      anchor_ = now - model;
      anchored_ = true;
    }
    const Clock::duration ahead = model - (now - anchor_);
    if (ahead >= shortest_pause) step.pause = ahead;
    due = live_rate_ > 0 && model >= next_show_model_;
    if (due && !(work == shown_work_)) next_show_model_ = model + live_period_;
  }
  // A period with nothing drawn is not used up: what is drawn next is shown at once.
  if (due && !(work == shown_work_)) {
    if (pace_ == Pace::instant) next_show_ = now + live_period_;
    shown_work_ = work;
    step.show = true;
  }
  return step;
}

}  // namespace toerma
