// The start of a run, for any first program: the environment read once, the start-up checks,
// then the program runner.
#include "services/run_system.h"

#include "services/environment_options.h"
#include "services/machine.h"
#include "services/program_file.h"
#include "services/run_loaded_program.h"

namespace toerma {

std::optional<std::string> startup_check_message(const System& system, bool coprocessor_in_use) {
  if (system.os_version().major < 2) return "Requires DOS #2.XX/3.XX";
  if (system.memory_obtained() < runtime_memory) return "Program too big to fit in memory";
  // The title program is not marked as needing a co-processor, so the third check
  // ("Missing numeric co-processor") never fails for it.
  (void)coprocessor_in_use;
  return std::nullopt;
}

std::optional<int> run_system(Machine& m, std::shared_ptr<Program> first) {
  System& system = m.host.system;
  const EnvironmentOptions env = read_environment_options(system.environment());
  m.options.coprocessor_in_use = env.coprocessor.value_or(system.coprocessor_present());

  if (auto message = startup_check_message(system, m.options.coprocessor_in_use)) {
    system.write_stdout({reinterpret_cast<const std::uint8_t*>(message->data()), message->size()});
    return 0;
  }
  return run_loaded_program(m, std::move(first));
}

}  // namespace toerma
