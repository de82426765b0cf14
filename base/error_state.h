// The error state of the running program: the current error, the pending arithmetic fault and
// the program counter of the call in progress (the place a located error report names).
#pragma once

#include <cstdint>
#include <optional>

#include "base/runtime_error.h"

namespace toerma {

struct ErrorState {
  std::optional<RuntimeError> current;
  std::optional<RuntimeError> pending_fault;
  std::uint16_t program_counter = 0;
  // The number of the report that ended the run, for the tools that tell where it happened.
  std::optional<RuntimeError> reported;

  // Records an arithmetic fault while an operation runs; the first one recorded stays.
  void record_fault(RuntimeError number) {
    if (!pending_fault) pending_fault = number;
  }
};

}  // namespace toerma
