// Draw-command strings: a pen-plotting language of one-letter commands run on the graphics
// screen, with the pen's colour, scale and angle kept in the machine's DrawState.
#pragma once

#include "base/text_value.h"

namespace toerma {

struct GraphicsContext;

void run_draw_string(GraphicsContext& m, const TextValue& commands);

}  // namespace toerma
