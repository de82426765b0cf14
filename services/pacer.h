// The clock of a run and the live display's decisions, apart from any host: the model's time
// (pace_model.h) from the statements counted and the work on the frame, and at each checkpoint
// between statements whether to show the frame as it stands and how long to pause so that the
// run keeps the PC's pace. It reads no clock itself: the caller hands it the real time, so that
// a run without a screen (the capture tool) can follow the model's time without waiting.
#pragma once

#include <chrono>
#include <cstdint>

#include "graphics/work_tally.h"
#include "services/pace_model.h"

namespace toerma {

class Pacer {
 public:
  using Clock = std::chrono::steady_clock;

  // At the instant pace the frame is shown at most this often by the real clock; this many
  // statements pass between two readings of it (the slowest statement takes about a
  // millisecond), so that a display's rate is kept without reading the clock at every one.
  static constexpr int statements_between_clock_reads = 16;
  // A wait shorter than this is left to the next checkpoint: the hosts sleep in milliseconds.
  static constexpr std::chrono::milliseconds shortest_pause{2};
  // Real time that ran ahead of the model's by more than this (a key wait, a stalled host) is
  // let go: the model goes on from now rather than hurrying to catch up.
  static constexpr std::chrono::milliseconds longest_lag{100};

  // The pace, and how many frames a second the display shows while a program computes
  // (Display::live_rate; 0: only the frames shown when the program waits).
  void set(Pace pace, int live_rate);
  Pace pace() const { return pace_; }
  int live_rate() const { return live_rate_; }

  // Counts one statement (or one operation of the title picture); true when a checkpoint is
  // due. At the instant pace without a live display, never.
  bool count_statement() {
    ++statements_;
    return active_ && --countdown_ == 0;
  }
  std::uint64_t statements() const { return statements_; }

  // The model's time: what the statements counted and the work on the frame cost on the PC.
  std::chrono::nanoseconds model_time(const WorkTally& work) const {
    return pace_model::duration_of(pace_model::cycles(statements_, work));
  }

  struct Step {
    Clock::duration pause{};  // wait this long first, to keep the pace
    bool show = false;        // then show the frame as it stands
  };
  // What to do at a checkpoint, at real time now with the work done so far. At the PC's pace
  // the frame is shown once a live period of the model's time has passed, and the pause brings
  // the real time up to the model's; at the instant pace it is shown once a live period of real
  // time has passed. Either way only when the work changed since the frame last shown.
  Step checkpoint(Clock::time_point now, const WorkTally& work);

 private:
  Pace pace_ = Pace::instant;
  int live_rate_ = 0;
  bool active_ = false;
  int countdown_ = 1;
  std::uint64_t statements_ = 0;
  Clock::duration live_period_{};
  WorkTally shown_work_;  // the work when the frame was last shown
  // Instant pace: the real time of the next show.
  Clock::time_point next_show_{};
  // PC's pace: the model's time of the next show, and the real time at the model's time 0.
  std::chrono::nanoseconds next_show_model_{};
  Clock::time_point anchor_{};
  bool anchored_ = false;  // the first checkpoint has been (either pace)
};

}  // namespace toerma
