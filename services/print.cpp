// Printing: the break check of program services before the text services of the screen.
#include "services/print.h"

#include "graphics/text.h"
#include "services/machine.h"
#include "services/program_services.h"

namespace toerma {

void print_text(Machine& m, const TextValue& value) {
  check_break(m);
  print_value(m, value);
}

void print_newline(Machine& m) {
  check_break(m);
  print_line_end(m);
}

}  // namespace toerma
