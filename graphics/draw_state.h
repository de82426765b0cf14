// The pen state of draw-command strings, kept from one string to the next.
#pragma once

#include <cstdint>

#include "graphics/screen_state.h"

namespace toerma {

struct DrawState {
  ColourNumber draw_colour = 0;
  std::uint16_t draw_scale = 4;  // quarters: 4 is full length
  std::int16_t draw_angle = 0;   // degrees, counter-clockwise on the screen
  float draw_angle_radians = 0.0F;
};

}  // namespace toerma
