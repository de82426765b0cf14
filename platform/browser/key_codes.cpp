// The key mapping of the page: the browser's key names as the PC keyboard's key events.
#include "platform/browser/key_codes.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/utf8.h"

namespace toerma {
namespace {

using NamedKey = std::pair<std::string_view, Key>;

// The names of keys that are not characters and give something other than code 0, and of the
// keys that never give a code of their own: they change what other keys give, or compose (a
// dead key's character comes with the key after it).
constexpr std::array<NamedKey, 20> named_keys = {{
    {"Enter", Key::enter},         {"Escape", Key::escape},
    {"Backspace", Key::backspace}, {"Tab", Key::tab},
    {"Pause", Key::pause},         {"Cancel", Key::pause},  // what some browsers name Ctrl+Pause
    {"Shift", Key::silent},        {"Control", Key::silent},
    {"Alt", Key::silent},          {"AltGraph", Key::silent},
    {"Meta", Key::silent},         {"OS", Key::silent},
    {"Super", Key::silent},        {"Hyper", Key::silent},
    {"Fn", Key::silent},           {"CapsLock", Key::silent},
    {"NumLock", Key::silent},      {"ScrollLock", Key::silent},
    {"Dead", Key::silent},         {"Unidentified", Key::silent},
}};

// A key name of one character is the character the key types; longer names name keys.
std::optional<char32_t> named_character(std::string_view key) {
  if (key.empty()) return std::nullopt;
  std::size_t at = 0;
  const std::optional<char32_t> c = decode_utf8(key, at);
  if (!c || at != key.size()) return std::nullopt;
  return c;
}

}  // namespace

KeyEvent browser_key_event(const BrowserKey& k) {
  KeyEvent e;
  e.ctrl = k.ctrl && !k.alt_graph;
  e.alt = k.alt && !k.alt_graph;
  e.shift = k.shift;
  const auto named = std::find_if(named_keys.begin(), named_keys.end(),
                                  [&k](const NamedKey& n) { return n.first == k.key; });
  if (named != named_keys.end()) {
    e.key = named->second;
  } else if (const std::optional<char32_t> c = named_character(k.key)) {
    e.key = Key::character;
    e.character = c;
  }
  return e;
}

BrowserKeyAction map_browser_key(const BrowserKey& k) {
  if (k.key == "F11" || (k.key == "Enter" && k.alt)) {
    return {.command = PageCommand::toggle_full_screen, .handled = true};
  }
  PcKeys pc = pc_key_codes(browser_key_event(k));
  BrowserKeyAction a;
  a.codes = std::move(pc.codes);
  a.break_request = pc.break_request;
  a.handled = pc.settled;
  return a;
}

}  // namespace toerma
