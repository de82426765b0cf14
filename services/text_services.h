// Reading keys, upper-casing, comparing and assigning text values.
#pragma once

#include <cstdint>

#include "base/text_value.h"

namespace toerma {

struct Machine;

// Reads count characters from the keyboard, waiting for each; nothing is echoed.
TextValue read_keys(Machine& m, std::int16_t count);
// Upper-cases a to z and the seven code-page-437 letters that have an upper-case form there.
TextValue to_upper_case(Machine& m, const TextValue& value);
// Negative, zero or positive as left is less than, equal to or greater than right.
int compare_text(const TextValue& left, const TextValue& right);
// The variable takes an intermediate result over; any other value is copied into the store.
void assign_text(Machine& m, TextValue& variable, TextValue value);

// The upper-case form of one code-page-437 character code.
std::uint8_t upper_case_code(std::uint8_t code);

}  // namespace toerma
