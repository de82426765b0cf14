// Draw-command strings run on a graphics screen with a random pen state and cursor.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "graphics/draw_string.h"
#include "invariants.h"
#include "support/machine_fixture.h"

// The first eight bytes set the cursor, colour, scale and angle and the rest become the commands;
// whether these finish or raise a defined error, the machine's invariants must still hold.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace toerma;
  if (size < 8) return 0;
  testing::GraphicsMachine g;
  Machine& m = g.m;
  std::int16_t x, y, angle;
  std::memcpy(&x, data, 2);
  std::memcpy(&y, data + 2, 2);
  std::memcpy(&angle, data + 4, 2);
  m.screen.graphics_cursor = {x, y};
  m.draw.draw_colour = data[6] & 3;
  // Stays within 1 to 255: a byte of 254 gives 255, and 255 wraps to 1.
  m.draw.draw_scale = static_cast<std::uint16_t>(1 + data[7] % 255);
  // The remainder keeps its sign, so -725 becomes -5 and the range is -359 to 359.
  m.draw.draw_angle = static_cast<std::int16_t>(angle % 360);
  m.draw.draw_angle_radians = static_cast<float>(m.draw.draw_angle * 3.14159265358979323846 / 180);
  const TextValue commands(std::string(reinterpret_cast<const char*>(data + 8),
                                       std::min<std::size_t>(size - 8, TextValue::max_length)));
  try {
    run_draw_string(m, commands);
  } catch (const RuntimeFailure& f) {
    fuzz::require(fuzz::defined_error(f.number), "undefined error number");
  }
  fuzz::check_machine(m);
  return 0;
}
