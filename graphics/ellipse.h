// The ellipse stepper of the circle service: the points of an ellipse about a centre, each of
// the four mirrored points set where it lies inside the clip rectangle and an arc keeps it.
#pragma once

#include <cstdint>

#include "graphics/screen_state.h"

namespace toerma {

// Which points of the ellipse an arc keeps: positions (arc_position) from s to e
// counter-clockwise, both included, through angle 0 when e <= s.
struct ArcRule {
  int s;
  int e;
};

// Steps the ellipse with radii a and b about c (a radius of 0 counts as 1; a larger radius
// above 6553, or a negative one, draws nothing) and sets its points in colour; with an arc
// rule, only the points it keeps, else all of them.
void draw_ellipse(ScreenState& s, ScreenPoint c, std::int16_t a, std::int16_t b,
                  ColourNumber colour, const ArcRule* arc = nullptr);

}  // namespace toerma
