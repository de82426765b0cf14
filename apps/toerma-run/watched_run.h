// toerma-run --watch: the program run again each time its file is saved, on devices kept open
// from one run to the next. A run's end leaves its picture; a save whose text is refused is
// reported and the picture of the last good run stays.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "apps/composition/compose_run.h"
#include "platform/devices/host.h"
#include "services/program.h"

namespace toerma {

struct Machine;

struct WatchedRun {
  std::string path;
  // The first program of a run (the title before it, or not) made from the program opened.
  std::function<std::shared_ptr<Program>(std::shared_ptr<Program>)> first;
  RunSettings settings;
  // The tool's line after a run's reports, for this program.
  std::function<std::optional<std::string>(const Machine&, const Program&)> closing_line;
};

// Runs `program` and then each newer one until the window is closed, the terminal is gone or
// Q, Esc or Ctrl+C is typed between runs. Returns the status of the last run: 3 when it ended
// with a report, else its exit code. Nothing when the file cannot be watched (said on standard
// error).
std::optional<int> run_watched(std::unique_ptr<OpenedDevices> devices,
                               std::shared_ptr<Program> program, const WatchedRun& how);

}  // namespace toerma
