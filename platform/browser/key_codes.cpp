// The key mapping of the page: which key presses give which PC character codes.
#include "platform/browser/key_codes.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/code_page_437.h"
#include "base/utf8.h"

namespace toerma {
namespace {

using NamedCode = std::pair<std::string_view, std::uint8_t>;

// Keys held with Ctrl that give a control code; Ctrl with any other character key gives nothing,
// as on the PC. With Ctrl held the browser names the key by its unshifted character.
constexpr std::array<NamedCode, 9> ctrl_codes = {{
    {"[", 27},
    {"\\", 28},
    {"]", 29},
    {"6", 30},
    {"-", 31},
    {"2", 0},
    {"Enter", 10},
    {"Backspace", 127},
    {"Escape", 27},
}};

// Named keys that give a character of their own.
constexpr std::array<NamedCode, 4> plain_codes = {{
    {"Enter", 13},
    {"Escape", 27},
    {"Backspace", 8},
    {"Tab", 9},
}};

// Keys that never give a code of their own: they change what other keys give, or compose
// (a dead key's character comes with the key after it).
constexpr std::array<std::string_view, 14> silent_keys = {{
    "Shift",
    "Control",
    "Alt",
    "AltGraph",
    "Meta",
    "OS",
    "Super",
    "Hyper",
    "Fn",
    "CapsLock",
    "NumLock",
    "ScrollLock",
    "Dead",
    "Unidentified",
}};

template <std::size_t N>
const std::uint8_t* find(const std::array<NamedCode, N>& table, std::string_view key) {
  const auto it = std::find_if(table.begin(), table.end(),
                               [key](const NamedCode& k) { return k.first == key; });
  return it == table.end() ? nullptr : &it->second;
}

// A key name of one character is the character the key types; longer names name keys.
bool character_key(std::string_view key) {
  if (key.empty()) return false;
  std::size_t at = 0;
  return decode_utf8(key, at).has_value() && at == key.size();
}

BrowserKeyAction code(std::uint8_t c) {
  return {.codes = {c}, .handled = true};
}

}  // namespace

BrowserKeyAction map_browser_key(const BrowserKey& k) {
  const std::string_view key = k.key;
  if (key == "F11" || (key == "Enter" && k.alt)) {
    return {.command = PageCommand::toggle_full_screen, .handled = true};
  }
  if (std::find(silent_keys.begin(), silent_keys.end(), key) != silent_keys.end()) return {};
  if (k.ctrl && !k.alt_graph && (key == "Pause" || key == "Cancel")) {  // Ctrl+Break
    BrowserKeyAction a = code(0);
    a.break_request = true;
    return a;
  }
  if (k.alt && !k.alt_graph) return code(0);
  if (k.ctrl && !k.alt_graph) {
    if (key.size() == 1 && key[0] >= 'a' && key[0] <= 'z')
      return code(static_cast<std::uint8_t>(key[0] - 'a' + 1));
    if (key.size() == 1 && key[0] >= 'A' && key[0] <= 'Z')
      return code(static_cast<std::uint8_t>(key[0] - 'A' + 1));
    if (const std::uint8_t* c = find(ctrl_codes, key)) return code(*c);
    if (character_key(key)) return {.handled = true};  // no code at all
    return code(0);
  }
  if (key == "Tab" && k.shift) return code(0);  // Shift+Tab, the back tab
  if (const std::uint8_t* c = find(plain_codes, key)) return code(*c);
  if (character_key(key)) return {.codes = code_page_437_from_utf8(key), .handled = true};
  return code(0);  // function, cursor and editing keys
}

}  // namespace toerma
