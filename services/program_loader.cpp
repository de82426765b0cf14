// Placeholder loader: the file's program cannot be run yet, which is reported as a file that
// ends before the parts its header announces.
#include "services/machine.h"
#include "services/program_file.h"
#include "services/runtime_error.h"

namespace toerma {

std::shared_ptr<Program> load_program(Machine&, int, const ProgramFileHeader&, std::uint32_t) {
  raise_error(error::illegal_call);
}

}  // namespace toerma
