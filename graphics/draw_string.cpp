// Placeholder until draw-command strings are built.
#include "graphics/draw_string.h"

#include "services/machine.h"

namespace toerma {

void run_draw_string(Machine&, const TextValue&) {}

}  // namespace toerma
