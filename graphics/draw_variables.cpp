// The table of variables that draw-command strings reach by reference.
#include "graphics/draw_variables.h"

#include <array>

namespace toerma {

std::uint8_t type_code_of(const DrawVariableValue& value) {
  // Entries stand in the order of DrawVariableValue's alternatives: a double has index 4 and so
  // gets code 8. Reordering either alone would mislabel values.
  static constexpr std::array<std::uint8_t, 5> codes = {
      variable_type::integer32, variable_type::integer16, variable_type::text,
      variable_type::real32, variable_type::real64};
  return codes[value.index()];
}

std::string variable_reference(std::uint8_t type_code, std::uint32_t locator) {
  std::string bytes(variable_reference_size, '\0');
  bytes[0] = static_cast<char>(type_code);
  // Low byte first: locator 0x0102 is stored as 02 01 00 00 after the type code.
  for (std::size_t i = 0; i < 4; ++i) {
    bytes[1 + i] = static_cast<char>((locator >> (8 * i)) & 0xFF);
  }
  return bytes;
}

std::uint32_t locator_of(std::string_view reference) {
  std::uint32_t locator = 0;
  // Runs from the high byte down and stops before the type code; the length is unchecked, so the
  // reference must hold 5 bytes.
  for (std::size_t i = variable_reference_size - 1; i >= 1; --i) {
    locator = (locator << 8) | static_cast<std::uint8_t>(reference[i]);
  }
  return locator;
}

std::uint32_t DrawVariables::add(DrawVariableValue value) {
  values_.push_back(std::move(value));
  // The locator is the index, so numbering restarts at 0 after clear().
  return static_cast<std::uint32_t>(values_.size() - 1);
}

bool DrawVariables::set(std::uint32_t locator, DrawVariableValue value) {
  if (locator >= values_.size()) return false;
  values_[locator] = std::move(value);
  return true;
}

const DrawVariableValue* DrawVariables::find(std::uint8_t type_code, std::uint32_t locator) const {
  if (locator >= values_.size()) return nullptr;
  const DrawVariableValue& value = values_[locator];
  // The pointer leads into values_, so clear() leaves it dangling.
  return type_code_of(value) == type_code ? &value : nullptr;
}

std::string DrawVariables::reference_to(std::uint32_t locator) const {
  // No type has code 0, so find() never matches a reference made for an unknown locator.
  const std::uint8_t code = locator < values_.size() ? type_code_of(values_[locator]) : 0;
  return variable_reference(code, locator);
}

}  // namespace toerma
