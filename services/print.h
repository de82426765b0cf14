// Printing as a program does it: each step first ends the program on a Ctrl+Break when its
// header asks for that, then prints on the screen.
#pragma once

#include "base/text_value.h"

namespace toerma {

struct Machine;

// The value at the text cursor, on a new row first when it fits on a row by itself but not on
// the rest of this one.
void print_text(Machine& m, const TextValue& value);
// The end of the printed line: the character 13.
void print_newline(Machine& m);

}  // namespace toerma
