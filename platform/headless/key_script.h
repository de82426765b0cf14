// Keys for a scripted run, written as text: each UTF-8 character stands for its code in code
// page 437, "\xNN" (two hexadecimal digits) for any code, "\\" for a backslash.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace toerma {

// The key codes of the text, in order; nothing (with the reason in *error) when the text is not
// valid UTF-8, holds a character that code page 437 lacks, or a backslash that starts no escape.
std::optional<std::string> parse_key_script(std::string_view text, std::string* error = nullptr);

}  // namespace toerma
