// The PC keyboard's codes: which key, with which modifiers, gives which character codes.
#include "platform/pc_keyboard/pc_keyboard.h"

#include <algorithm>
#include <array>

#include "base/code_page_437.h"

namespace toerma {
namespace {

constexpr std::uint8_t no_character = 0;  // the code of a key without a character

// The codes of the named keys, alone, with Shift and with Ctrl (Ctrl+Pause, Break, is apart).
struct NamedCodes {
  Key key;
  std::uint8_t plain, shifted, with_ctrl;
};
constexpr std::array<NamedCodes, 6> named_codes = {{
    {Key::enter, 13, 13, 10},
    {Key::escape, 27, 27, 27},
    {Key::backspace, 8, 8, 127},
    {Key::tab, 9, no_character, no_character},  // Shift+Tab is the back tab
    {Key::pause, no_character, no_character, no_character},
    {Key::other, no_character, no_character, no_character},
}};

// Characters that give a control code with Ctrl besides the letters; Ctrl with any other
// character gives nothing at all, as on the PC.
struct CtrlCode {
  char32_t character;
  std::uint8_t code;
};
constexpr std::array<CtrlCode, 6> ctrl_codes = {{
    {U'[', 27},
    {U'\\', 28},
    {U']', 29},
    {U'6', 30},
    {U'-', 31},
    {U'2', 0},
}};

PcKeys code(std::uint8_t c) {
  return {.codes = {c}};
}

// A key that leaves what it gives to the host's system.
PcKeys unsettled() {
  PcKeys keys;
  keys.settled = false;
  return keys;
}

PcKeys ctrl_character(std::optional<char32_t> c) {
  if (!c) return {};
  if (*c >= U'a' && *c <= U'z') return code(static_cast<std::uint8_t>(*c - U'a' + 1));
  if (*c >= U'A' && *c <= U'Z') return code(static_cast<std::uint8_t>(*c - U'A' + 1));
  const auto it = std::find_if(ctrl_codes.begin(), ctrl_codes.end(),
                               [c](const CtrlCode& k) { return k.character == *c; });
  if (it != ctrl_codes.end()) return code(it->code);
  return {};
}

PcKeys character(const KeyEvent& k) {
  if (k.ctrl) return ctrl_character(k.character);
  if (k.text_follows) return unsettled();
  if (!k.character) return code(no_character);
  return code(code_page_437_code_or_look_alike(*k.character).value_or(no_character));
}

}  // namespace

PcKeys pc_key_codes(const KeyEvent& k) {
  switch (k.key) {
    case Key::silent:
      return unsettled();
    case Key::pause:
      if (k.ctrl) return {.codes = {no_character}, .break_request = true, .settled = true};
      break;
    default:
      break;
  }
  if (k.alt) return code(no_character);  // an Alt combination
  if (k.key == Key::character) return character(k);
  if (k.key == Key::keypad_digit) {
    if (k.num_lock && !k.ctrl) return unsettled();  // its digit comes as text
    return code(no_character);
  }
  const auto it = std::find_if(named_codes.begin(), named_codes.end(),
                               [&k](const NamedCodes& n) { return n.key == k.key; });
  if (it == named_codes.end()) return code(no_character);
  if (k.ctrl) return code(it->with_ctrl);
  return code(k.shift ? it->shifted : it->plain);
}

std::vector<std::uint8_t> pc_text_codes(std::string_view utf8) {
  return code_page_437_from_utf8(utf8, no_character);
}

}  // namespace toerma
