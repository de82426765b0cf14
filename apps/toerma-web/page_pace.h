// The pages' pace control: a run takes the pace the control shows when it starts, and follows
// the control when it changes meanwhile (toerma_set_pace).
#pragma once

#include "services/machine.h"

namespace toerma {

// While it lives, the machine runs at the page's pace.
class PagePace {
 public:
  explicit PagePace(Machine& m);
  ~PagePace();
  PagePace(const PagePace&) = delete;
  PagePace& operator=(const PagePace&) = delete;
};

}  // namespace toerma
