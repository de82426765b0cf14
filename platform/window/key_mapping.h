// The machine's keyboard as the PC's: SDL key and text events become the character codes a PC
// keyboard puts into its type-ahead buffer. Printable characters come from text input, by their
// code page 437 code (0 for a character the code page lacks); Enter, Escape, Backspace and Tab,
// the Ctrl combinations and every key without a character (function, cursor and editing keys,
// Alt combinations, Ctrl+Break: one code 0 each) come from key presses. A few keys belong to
// the window and never reach the program.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace toerma {

enum class WindowCommand {
  none,
  toggle_full_screen,  // Alt+Enter, F11
  save_screenshot,     // Ctrl+F5
};

struct KeyAction {
  std::vector<std::uint8_t> codes;  // for the type-ahead buffer, in order
  bool break_request = false;       // Ctrl+Break
  WindowCommand command = WindowCommand::none;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// Shift, Ctrl, Alt and the other keys that only change what another key does.
bool is_modifier_key(SDL_Keycode key);

// Turns the key events of one window into key codes. A key press that gives its code itself
// swallows the text that the window system may send for the same press (Alt+A sends "a"), which
// comes as the very next event; any other event in between ends that.
class KeyMapper {
 public:
  KeyAction key_down(const SDL_Keysym& key);
  KeyAction text_input(std::string_view utf8);
  // Any other event of the window (a key released, the mouse moved).
  void other_event() { swallow_text_ = false; }

 private:
  bool swallow_text_ = false;
};

}  // namespace toerma
