// The program variables that draw-command strings can reach: a number written as "=" followed
// by a 5-byte reference, and the "X" command, which runs a text variable as a command string.
//
// A reference is a type code (1 = 32-bit integer, 2 = 16-bit integer, 3 = text, 4 = 32-bit
// real, 8 = 64-bit real) followed by a 4-byte locator. Here the locator is the number that
// add() gave the variable, low byte first. A program registers each variable it wants its
// strings to reach and keeps its value current with set(); the interpreter reads the value the
// variable has when the reference is met. A locator that was never given, or whose variable
// is of another type than the reference's code, names no variable.
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <variant>

#include "base/text_value.h"

namespace toerma {

namespace variable_type {
inline constexpr std::uint8_t integer32 = 1;
inline constexpr std::uint8_t integer16 = 2;
inline constexpr std::uint8_t text = 3;
inline constexpr std::uint8_t real32 = 4;
inline constexpr std::uint8_t real64 = 8;
}  // namespace variable_type

// Alternatives in this order, so that a value's type code follows from its index.
using DrawVariableValue = std::variant<std::int32_t, std::int16_t, TextValue, float, double>;

inline constexpr std::size_t variable_reference_size = 5;  // type code and 4 locator bytes

// The type code of a value: 1, 2, 3, 4 or 8.
std::uint8_t type_code_of(const DrawVariableValue& value);

// The 5 bytes of a reference with this type code and locator.
std::string variable_reference(std::uint8_t type_code, std::uint32_t locator);

// The locator of a reference: its bytes 1 to 4, low byte first.
std::uint32_t locator_of(std::string_view reference);

class DrawVariables {
 public:
  // Registers a variable with its first value; returns its locator.
  std::uint32_t add(DrawVariableValue value);
  // Gives a registered variable a new value (of any type); false for an unknown locator.
  bool set(std::uint32_t locator, DrawVariableValue value);
  // The variable the reference names, or nothing when none of that type has this locator.
  const DrawVariableValue* find(std::uint8_t type_code, std::uint32_t locator) const;
  // A reference to a registered variable, with the type code of its current value.
  std::string reference_to(std::uint32_t locator) const;
  // Forgets every variable (their locators name nothing afterwards).
  void clear() { values_.clear(); }

 private:
  std::deque<DrawVariableValue> values_;  // a deque keeps values in place while others are added
};

}  // namespace toerma
