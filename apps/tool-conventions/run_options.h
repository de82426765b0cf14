// The command-line options of the tools that run a program on a machine of their own making:
// its current directory, operating-system version, memory and co-processor, and the pace.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "apps/composition/compose_run.h"
#include "platform/devices/system.h"
#include "services/pace_model.h"

namespace toerma::tool {

struct RunOptions {
  std::string dir = ".";
  std::string dos_version;
  std::uint32_t memory = standard_memory_obtained;
  bool no_coprocessor = false;
  Pace pace = Pace::instant;
};

// --dir, --dos-version, --memory, --no-coprocessor and --pace.
void add_run_options(CLI::App& app, RunOptions& o);

// The run the options describe.
RunSettings run_settings(const RunOptions& o);

// "N" or "N.MM": the major version and, when given, the minor, each 0 to 255.
std::optional<OsVersion> parse_os_version(const std::string& text);

}  // namespace toerma::tool
