// A run from process start: the environment options, the start-up checks, then the first
// program and whatever it starts.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/devices/system.h"
#include "services/program.h"

namespace toerma {

struct Machine;

// The message of the first start-up check that fails, or nothing when all pass.
std::optional<std::string> startup_check_message(const System& system, bool coprocessor_in_use);

// Runs the system on a machine, from process start: environment, start-up checks (a failing one
// writes its message to standard output and ends the run with 0), then the first program and
// whatever it starts. Returns the exit code, or nothing when a scripted run stopped while the
// program still waited for a key.
std::optional<int> run_system(Machine& m, std::shared_ptr<Program> first);

}  // namespace toerma
