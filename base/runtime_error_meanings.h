// What each run-time error number means, in a few words, for the tools' messages and the
// reference (docs/programs.md): the numbers are the system's, the words are for the author.
#pragma once

#include <string_view>

#include "base/runtime_error.h"

namespace toerma {

// The meaning of a number the system can report; "an unknown error" for any other number.
std::string_view runtime_error_meaning(RuntimeError number);

}  // namespace toerma
