// Placeholder until the area fill is built.
#include "graphics/fill.h"

#include "services/machine.h"

namespace toerma {

bool flood_fill(ScreenState&, ScreenPoint, ColourNumber, ColourNumber, int) { return false; }
void fill_area(Machine&, std::uint8_t, double, double, std::int16_t, std::int16_t, int) {}

}  // namespace toerma
