// The state of a scripted run as JSON, written by hand: a handful of numbers, a few nulls and
// one string.
#include "apps/toerma-capture/capture_state.h"

#include <cstdio>

#include "base/code_page_437.h"
#include "base/utf8.h"

namespace toerma {
namespace {

template <typename T>
std::string number_or_null(const std::optional<T>& value) {
  return value ? std::to_string(*value) : "null";
}

std::string pair(int a, int b) {
  // Appended to, not a literal put before a temporary: that form makes GCC 12 at -O3 warn of
  // overlapping copies (-Wrestrict) inside the standard library, falsely.
  std::string out = "[";
  out += std::to_string(a);
  out += ", ";
  out += std::to_string(b);
  out += ']';
  return out;
}

}  // namespace

std::optional<int> reported_error_number(const std::string& report) {
  // "Error", a space (the sign of a number that is never negative), the digits.
  if (report.rfind("Error ", 0) != 0) return std::nullopt;
  int number = 0;
  std::size_t at = 6;
  for (; at < report.size() && report[at] >= '0' && report[at] <= '9' && at < 12; ++at) {
    number = number * 10 + (report[at] - '0');
  }
  if (at == 6) return std::nullopt;
  return number;
}

std::string capture_state_json(const Machine& m, const HeadlessDisplay& display,
                               const PosixSystem& system, std::optional<int> exit_code,
                               bool stopped) {
  const ScreenState& s = m.screen;
  std::string error = "null";
  if (!display.reports.empty()) {
    const auto number = reported_error_number(display.reports.back());
    if (number) {
      // Errors from 256 up are not located: their report names no counter.
      const std::string pc = *number < 256 ? std::to_string(m.errors.program_counter) : "null";
      error = "{\"number\": " + std::to_string(*number) + ", \"pc\": " + pc + "}";
    }
  }
  std::string json = "{\n";
  json += "  \"mode\": " + (s.graphics ? std::to_string(s.mode) : std::string("null")) + ",\n";
  json += "  \"palette\": {\"background\": " + std::to_string(s.palette.background) +
          ", \"palette\": " + std::to_string(s.palette.palette) +
          ", \"intensity\": " + (s.palette.intensity ? "true" : "false") + "},\n";
  json += "  \"graphics_cursor\": " + pair(s.graphics_cursor.x, s.graphics_cursor.y) + ",\n";
  json += "  \"text_cursor\": " + pair(s.text_cursor.row, s.text_cursor.column) + ",\n";
  json += "  \"draw_state\": {\"colour\": " + std::to_string(m.draw.draw_colour) +
          ", \"scale\": " + std::to_string(m.draw.draw_scale) +
          ", \"angle\": " + std::to_string(m.draw.draw_angle) + "},\n";
  json += "  \"default_colour\": " + std::to_string(s.default_colour) + ",\n";
  json += "  \"text_colour\": " + std::to_string(s.text_colour) + ",\n";
  json += "  \"error\": " + error + ",\n";
  json += "  \"pending_fault\": " + number_or_null(m.errors.pending_fault) + ",\n";
  json += "  \"waiting_for_key\": " + std::string(exit_code || stopped ? "false" : "true") + ",\n";
  json += "  \"exit_code\": " + number_or_null(exit_code) + ",\n";
  json += "  \"stdout\": " + json_string_from_cp437(system.stdout_text()) + "\n";
  return json + "}\n";
}

}  // namespace toerma
