// A name from outside (a file name, as given or as found) as a message shows it: a control
// character in it, or a byte that is no part of UTF-8, is written as \xNN, so that a name cannot
// drive the terminal that shows the message.
#pragma once

#include <string>
#include <string_view>

namespace toerma {

// The name with every control character (U+0000 to U+001F, U+007F, and U+0080 to U+009F, which
// some terminals obey as well) and every byte of broken UTF-8 as \xNN, each byte of it; all
// else as it is.
std::string shown_name(std::string_view name);

}  // namespace toerma
