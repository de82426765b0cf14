// Text runs with every control code, written on the graphics screen from a random cursor.
#include <cstddef>
#include <cstdint>

#include "graphics/text.h"
#include "invariants.h"
#include "support/machine_fixture.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace toerma;
  if (size < 2) return 0;
  testing::GraphicsMachine g;
  Machine& m = g.m;
  try {
    locate_text(m, static_cast<std::int16_t>(1 + data[0] % 25),
                static_cast<std::int16_t>(1 + data[1] % 40));
    write_text(m, {data + 2, size - 2});
  } catch (const RuntimeFailure& f) {
    fuzz::require(fuzz::defined_error(f.number), "undefined error number");
  }
  fuzz::check_machine(m);
  return 0;
}
