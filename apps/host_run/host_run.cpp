// The run of an executable: host, operating system and program composed in one place.
#include "apps/host_run/host_run.h"

#include <cstdio>
#include <utility>

#include "platform/posix/posix_system.h"
#include "services/machine.h"
#include "services/pacing.h"
#include "services/run_system.h"

namespace toerma {

void write_reports(const std::vector<std::string>& reports) {
  for (const std::string& report : reports) {
    // The size is passed, so a zero byte inside a report does not cut it short.
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fputc('\n', stderr);
  }
  std::fflush(stderr);
}

std::optional<int> run_on_devices(std::unique_ptr<OpenedDevices> devices,
                                  std::shared_ptr<Program> first) {
  PosixSystem::Settings settings;
  settings.pass_stdout = true;
  // The {} makes an empty ClosingLine, so no line follows the reports, and the pace is left at
  // instant.
  return run_on_devices(std::move(devices), std::move(first), std::move(settings), {}).exit_code;
}

DeviceRun run_on_devices(std::unique_ptr<OpenedDevices> devices, std::shared_ptr<Program> first,
                         PosixSystem::Settings settings, const ClosingLine& closing_line,
                         Pace pace) {
  PosixSystem system(std::move(settings));
  DeviceRun run;
  std::optional<std::string> line;
  {
    // This block ends the machine and the host before the devices they were built on are closed
    // below.
    Host host{devices->display(), devices->keyboard(), system, devices->sound()};
    Machine m(host);
    set_pace(m, pace);
    run.exit_code = run_system(m, std::move(first));
    run.ended_with_report = m.errors.reported.has_value();
    // Made while the machine still exists, but kept until the reports are out.
    if (closing_line) line = closing_line(m);
  }
  // The display goes with the devices, so its reports are moved out before the reset.
  const std::vector<std::string> reports = std::move(devices->display().reports);
  devices.reset();
  write_reports(reports);
  if (line) {
    std::fwrite(line->data(), 1, line->size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
  }
  return run;
}

}  // namespace toerma
