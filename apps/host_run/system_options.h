// The command-line options of the executables that run a program on a machine of their own
// making: its current directory, operating-system version, memory and co-processor.
#pragma once

#include <CLI/CLI.hpp>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/posix/posix_system.h"
#include "services/pace_model.h"

namespace toerma {

struct SystemOptions {
  std::string dir = ".";
  std::string dos_version;
  std::uint32_t memory = standard_memory_obtained;
  bool no_coprocessor = false;
};

// --dir, --dos-version, --memory and --no-coprocessor.
void add_system_options(CLI::App& app, SystemOptions& o);

// The operating system the options describe, its standard output passed on to this process's.
PosixSystem::Settings system_settings(const SystemOptions& o);

// --pace pc|instant: the pace of the run (default instant).
void add_pace_option(CLI::App& app, Pace& pace);

// "N" or "N.MM": the major version and, when given, the minor, each 0 to 255.
std::optional<OsVersion> parse_os_version(const std::string& text);

}  // namespace toerma
