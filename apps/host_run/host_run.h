// How the executables run the system on a host: one Machine on the host's devices and an
// operating system, the first program after the environment and the start-up checks, and the
// one rule for run-time error reports on standard error.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/host.h"
#include "platform/posix/posix_system.h"
#include "services/pace_model.h"
#include "services/program.h"

namespace toerma {

// Each run-time error report a display was given, on a line of its own on standard error: a
// report on the screen vanishes with the picture, so it stays readable there. Written once the
// devices are closed, after the terminal or window is given back.
void write_reports(const std::vector<std::string>& reports);

// Runs the system on devices a host opened, with this process's operating system (the
// program's standard output passed on to this process's), from the first program; then closes
// the devices and writes the reports. Returns the exit code, or nothing when the keyboard ran
// out of keys while the program waited for one.
std::optional<int> run_on_devices(std::unique_ptr<OpenedDevices> devices,
                                  std::shared_ptr<Program> first);

struct Machine;

// How a tool's run went: the exit code (nothing while still waiting for a key) and whether it
// ended with a run-time error report.
struct DeviceRun {
  std::optional<int> exit_code;
  bool ended_with_report = false;
};

// A line of a tool's own for standard error, made from the machine at the end of the run and
// written after the reports (nothing: no line).
using ClosingLine = std::function<std::optional<std::string>(const Machine&)>;

// run_on_devices on an operating system of these settings, with a closing line, at a pace.
DeviceRun run_on_devices(std::unique_ptr<OpenedDevices> devices, std::shared_ptr<Program> first,
                         PosixSystem::Settings settings, const ClosingLine& closing_line,
                         Pace pace = Pace::instant);

}  // namespace toerma
