// The page's keyboard as the PC's: a key press of the browser (its KeyboardEvent key name and
// modifiers) becomes the character codes a PC keyboard puts into its type-ahead buffer, by the
// same rules as the window: printable characters by their code page 437 code (0 for one the
// code page lacks), Enter, Escape, Backspace and Tab, the Ctrl combinations, and one code 0 for
// every key without a character. A few keys belong to the page and never reach the program.
// No browser here: the names and numbers alone.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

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

BrowserKeyAction map_browser_key(const BrowserKey& key);

}  // namespace toerma
