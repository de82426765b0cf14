// The pace of a run on its machine: between two statements (and two operations of the title
// picture) the pacer is asked, and at a checkpoint the host pauses and the frame is shown.
#pragma once

#include <chrono>

#include "services/machine.h"

namespace toerma {

// Sets the pace of the machine's runs, with the display's live rate: at the PC's pace the long
// operations of the graphics services also stop at checkpoints while they paint.
void set_pace(Machine& m, Pace pace);

// The checkpoint: a pause on the host's keyboard (which ends the program when the user asks
// for that meanwhile), then the frame shown as it stands when the pacer says so.
void pace_checkpoint(Machine& m);

// A counter and a branch unless a checkpoint is due.
inline void pace_statement(Machine& m) {
  if (m.pacer.count_statement()) pace_checkpoint(m);
}

// The model's time of the run so far (Pacer::model_time with the machine's tally).
inline std::chrono::nanoseconds model_time(const Machine& m) {
  return m.pacer.model_time(m.screen.work);
}

}  // namespace toerma
