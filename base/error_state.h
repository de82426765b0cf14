// The error state of the running program: the current error, the pending arithmetic fault and
// the program counter of the call in progress (the place a located error report names).
#pragma once

#include <cstddef>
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
  // The command of a draw-command string that ended its call as malformed (error 5): its offset
  // and length in the string, for the tools' line after the report. Cleared by each call.
  struct DrawCommandSpan {
    std::size_t offset = 0;
    std::size_t length = 0;
  };
  std::optional<DrawCommandSpan> malformed_draw_command;

  // Records an arithmetic fault while an operation runs; the first one recorded stays.
  void record_fault(RuntimeError number) {
    if (!pending_fault) pending_fault = number;
  }
};

}  // namespace toerma
