// A machine on the headless host, for tests of the services and the fuzz targets.
#pragma once

#include <optional>
#include <string>

#include "graphics/draw_string.h"
#include "graphics/screen.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"

namespace toerma::testing {

struct TestMachine {
  HeadlessHost headless;
  Machine m{headless.host};

  TestMachine() = default;
  explicit TestMachine(PosixSystem::Settings settings) : headless(std::move(settings)) {}
};

// The same in the 320x200 four-colour mode: cleared, the graphics cursor at (160,100).
struct GraphicsMachine : TestMachine {
  GraphicsMachine() { set_screen_mode(m, 1); }
};

// Row r (1 to 25) of a text grid: code 0 as a space, the spaces at its end left out.
inline std::string text_row(const TextGrid& grid, int r) {
  std::string row(grid.begin() + (r - 1) * text_columns, grid.begin() + r * text_columns);
  for (char& c : row) c = c == '\0' ? ' ' : c;
  return row.substr(0, row.find_last_not_of(' ') + 1);
}

// Runs f, which must fail with a run-time error; returns its number (nothing if it did not fail).
template <typename F>
std::optional<RuntimeError> error_of(F&& f) {
  try {
    f();
  } catch (const RuntimeFailure& failure) {
    return failure.number;
  }
  return std::nullopt;
}

// A graphics machine that runs draw-command strings: the pen at (160,100), colour 3.
struct PenMachine : GraphicsMachine {
  std::optional<RuntimeError> run(const std::string& commands) {
    return error_of([&] { run_draw_string(m, TextValue(commands)); });
  }
};

}  // namespace toerma::testing
