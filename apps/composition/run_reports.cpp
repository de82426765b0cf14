// The reports on standard error, written whole and flushed, each on a line of its own.
#include "apps/composition/run_reports.h"

#include <cstdio>
#include <utility>

namespace toerma {

void write_tool_line(const std::string& line) {
  std::fwrite(line.data(), 1, line.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

void write_reports(const std::vector<std::string>& reports) {
  for (const std::string& report : reports) write_tool_line(report);
}

void close_and_write_reports(std::unique_ptr<OpenedDevices> devices) {
  const std::vector<std::string> reports = std::move(devices->display().reports);
  devices.reset();
  write_reports(reports);
}

}  // namespace toerma
