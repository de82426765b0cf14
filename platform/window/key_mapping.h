// The window's keys: SDL's key presses and text input become the PC keyboard's key events
// (platform/pc_keyboard), and so its character codes. Printable characters come from text
// input; everything else from key presses. A few keys belong to the window and never reach the
// program.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc_keyboard/pc_keyboard.h"
#include "platform/window/window_commands.h"

namespace toerma {

struct KeyAction {
  std::vector<std::uint8_t> codes;  // for the type-ahead buffer, in order
  bool break_request = false;       // Ctrl+Break
  WindowCommand command = WindowCommand::none;
  friend bool operator==(const KeyAction&, const KeyAction&) = default;
};

// A key press as the PC keyboard's key event.
KeyEvent key_event(const SDL_Keysym& key);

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
