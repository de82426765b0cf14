// The one rule for run-time error reports of the executables that show a program: every display
// keeps the reports it is given, and they go to standard error once the picture is gone.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/devices/host.h"

namespace toerma {

// Each run-time error report a display was given, on a line of its own on standard error: a
// report on the screen vanishes with the picture, so it stays readable there.
void write_reports(const std::vector<std::string>& reports);

// Closes the devices, so that the terminal or window is given back, then writes the reports
// their display was given.
void close_and_write_reports(std::unique_ptr<OpenedDevices> devices);

// A line of a tool's own on standard error, after the reports.
void write_tool_line(const std::string& line);

}  // namespace toerma
