// What a scripted run leaves behind, as one JSON object: the screen's mode, palette, cursors and
// colours, the pen of draw-command strings, the error reported or pending, whether the program
// still waits for a key, its exit code and what it wrote to standard output.
#pragma once

#include <optional>
#include <string>

#include "platform/headless/headless_host.h"
#include "services/machine.h"

namespace toerma {

// The display and the operating system are those of the run. exit_code is nothing while the
// program still waits for a key, or when the run was stopped (stopped: at the limit of its
// work), and then waits for nothing.
std::string capture_state_json(const Machine& m, const HeadlessDisplay& display,
                               const PosixSystem& system, std::optional<int> exit_code,
                               bool stopped = false);

// The number of a run-time error report's text ("Error 53  at pgm-ctr: 1762 " gives 53).
std::optional<int> reported_error_number(const std::string& report);

}  // namespace toerma
