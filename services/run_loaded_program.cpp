// The program runner: runs a program, reports the failure that ends it, and starts the program
// that replaced it from the top, so that nothing of the caller's call chain stays below it.
#include "services/run_loaded_program.h"

#include "services/machine.h"
#include "services/program_services.h"

namespace toerma {

std::optional<int> run_loaded_program(Machine& m, std::shared_ptr<Program> program) {
  for (;;) {
    try {
      try {
        m.running_program = program.get();
        m.program_flags = program->flags();
        m.program_constant_bytes = program->constant_bytes();
        program->run(m);
        end_program(m);
      } catch (const RuntimeFailure& failure) {
        report_runtime_error(m, failure.number);
      }
    } catch (ProgramReplaced& replaced) {
      program = std::move(replaced.next);
    } catch (const ProgramEnded& ended) {
      return ended.exit_code;
    } catch (const StillWaiting&) {
      return std::nullopt;
    }
  }
}

}  // namespace toerma
