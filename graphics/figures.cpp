// Placeholder until lines, boxes and circles are built.
#include "graphics/figures.h"

#include "services/machine.h"

namespace toerma {

// Keeps the figure calls linkable without drawing: each body ignores its coordinates and changes
// no state, so rounding gives 0 for any value.
std::int16_t round_coordinate(Machine&, double) { return 0; }
// Returns the graphics cursor where it already stands, whether or not the point is relative, and
// does not move it.
ScreenPoint take_point(Machine& m, double, double, bool) { return m.screen.graphics_cursor; }
void draw_segment(ScreenState&, ScreenPoint, ScreenPoint, ColourNumber, LineStyle) {}
void draw_line(Machine&, std::uint8_t, float, float, double, double, std::int16_t, LineStyle) {}
void draw_circle(Machine&, std::uint8_t, double, double, double, std::int16_t, float, float,
                 float) {}

}  // namespace toerma
