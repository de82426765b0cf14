// The program runner: a loaded program run to its end, and each program that replaces it.
#pragma once

#include <memory>
#include <optional>

#include "services/program.h"

namespace toerma {

struct Machine;

// Runs programs from the first one until the process ends; a program that replaces itself with
// another (run_program) is followed by that one, on a fresh stack. Returns the exit code, or
// nothing when the run stopped waiting for a key that never came.
std::optional<int> run_loaded_program(Machine& m, std::shared_ptr<Program> first);

}  // namespace toerma
