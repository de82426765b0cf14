// The machine a program runs on: the graphics context (screen, pen, draw variables, error state)
// with the rest of the host's devices and the state of program services: the text store, the
// running program's flags and the options read at start.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "base/text_store.h"
#include "graphics/graphics_context.h"
#include "platform/devices/host.h"
#include "services/pacer.h"
#include "services/program.h"

namespace toerma {

class StatementTrace;

// What start-up found out: whether real arithmetic uses the co-processor. The other options of
// the environment concern text modes and monochrome adapters this machine does not have.
struct StartupOptions {
  bool coprocessor_in_use = true;
};

// A Machine is the graphics context of its host's display and speaker, so every graphics
// service takes it as it is.
struct Machine : GraphicsContext {
  explicit Machine(Host& h) : GraphicsContext(h.display, h.sound), host(h) {
    pacer.set(Pace::instant, h.display.live_rate());
  }

  Host& host;
  StartupOptions options;
  TextStore texts;
  std::uint16_t program_flags = 0;  // flags word of the running program's header
  // Text store room of the running program's constants.
  std::uint32_t program_constant_bytes = TextStore::constants_overhead;
  const Program* running_program = nullptr;  // set by run_loaded_program, for the tools' messages
  StatementTrace* trace = nullptr;           // where statements are traced, if anywhere
  // Statements that programs of statements may still run, for fuzzing and tests: a program may
  // loop forever with jump, so a run given a budget ends with StatementBudgetSpent when it is
  // spent. Nothing means no bound, as in every real run.
  std::optional<std::uint64_t> statement_budget;
  // The model's clock and the live display's decisions (services/pacing.h); a tool that runs
  // at the PC's pace sets it before the run.
  Pacer pacer;
};

}  // namespace toerma
