// Draw-command strings: a pen-plotting language of one-letter commands run on the graphics
// screen, with the pen's colour, scale and angle kept in the machine's DrawState.
#pragma once

#include "services/text_value.h"

namespace toerma {

struct Machine;

void run_draw_string(Machine& m, const TextValue& commands);

}  // namespace toerma
