// What must hold after any input: every pixel a colour number, only the error numbers the
// system defines, the cursors within their ranges. A broken invariant aborts the fuzzer.
#pragma once

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

#include "services/machine.h"

namespace toerma::fuzz {

inline void require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

inline bool defined_error(RuntimeError n) {
  static constexpr std::array<RuntimeError, 21> numbers = {5,  6,  7,  11, 14, 27,  51,
                                                           53, 57, 67, 70, 71, 72,  74,
                                                           75, 76, 201, 204, 205, 206, 258};
  return std::find(numbers.begin(), numbers.end(), n) != numbers.end();
}

inline void check_machine(const Machine& m) {
  for (auto p : m.screen.frame) require(p <= 3, "pixel outside 0 to 3");
  const TextCursor& t = m.screen.text_cursor;
  require((t.row >= 1 && t.row <= 25 && t.column >= 1 && t.column <= 40) ||
              (t.row == 24 && t.column == 0),
          "text cursor out of range");
  require(m.screen.default_colour <= 3 && m.screen.text_colour <= 3, "colour out of range");
  require(m.draw.draw_colour <= 3, "draw colour out of range");
  require(m.draw.draw_scale >= 1 && m.draw.draw_scale <= 255, "draw scale out of range");
  require(m.draw.draw_angle >= -359 && m.draw.draw_angle <= 359, "draw angle out of range");
  if (m.errors.pending_fault) require(defined_error(*m.errors.pending_fault), "undefined fault");
}

}  // namespace toerma::fuzz
