// The page's keys: a key press of the browser (its KeyboardEvent key name and modifiers)
// becomes the PC keyboard's key event (platform/pc_keyboard), and so its character codes. A few
// keys belong to the page and never reach the program. No browser here: the names alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc_keyboard/pc_keyboard.h"

namespace toerma {

struct BrowserKey {
  std::string_view key;  // KeyboardEvent.key: "a", "Enter", "F1", "Dead", ...
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool alt_graph = false;  // AltGr held: the key's third character, not an Alt combination
};

enum class PageCommand {
  none,
  toggle_full_screen,  // Alt+Enter, F11
};

struct BrowserKeyAction {
  std::vector<std::uint8_t> codes;  // for the type-ahead buffer, in order
  bool break_request = false;       // Ctrl+Break
  PageCommand command = PageCommand::none;
  bool handled = false;  // the browser's own action for the key is to be prevented
  friend bool operator==(const BrowserKeyAction&, const BrowserKeyAction&) = default;
};

// A key press as the PC keyboard's key event.
KeyEvent browser_key_event(const BrowserKey& key);

BrowserKeyAction map_browser_key(const BrowserKey& key);

}  // namespace toerma
