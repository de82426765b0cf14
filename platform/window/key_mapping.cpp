// The key mapping of the window: which key presses give which PC character codes.
#include "platform/window/key_mapping.h"

#include <algorithm>
#include <array>

#include "base/code_page_437.h"

namespace toerma {
namespace {

struct KeyCode {
  SDL_Keycode key;
  std::uint8_t code;
};

// Keys held with Ctrl that give a control code; Ctrl with any other character key gives nothing,
// as on the PC.
constexpr std::array<KeyCode, 9> ctrl_codes = {{
    {SDLK_LEFTBRACKET, 27},
    {SDLK_BACKSLASH, 28},
    {SDLK_RIGHTBRACKET, 29},
    {SDLK_6, 30},
    {SDLK_MINUS, 31},
    {SDLK_2, 0},
    {SDLK_RETURN, 10},
    {SDLK_KP_ENTER, 10},
    {SDLK_BACKSPACE, 127},
}};

// Keys whose character comes with the key press itself, not as text.
constexpr std::array<KeyCode, 5> plain_codes = {{
    {SDLK_RETURN, 13},
    {SDLK_KP_ENTER, 13},
    {SDLK_ESCAPE, 27},
    {SDLK_BACKSPACE, 8},
    {SDLK_TAB, 9},
}};

// Keys that never give a code of their own: they change what other keys give.
constexpr std::array<SDL_Keycode, 12> modifier_keys = {{
    SDLK_LSHIFT,
    SDLK_RSHIFT,
    SDLK_LCTRL,
    SDLK_RCTRL,
    SDLK_LALT,
    SDLK_RALT,
    SDLK_LGUI,
    SDLK_RGUI,
    SDLK_MODE,
    SDLK_CAPSLOCK,
    SDLK_NUMLOCKCLEAR,
    SDLK_SCROLLLOCK,
}};

// Keypad keys that give a digit or a point with Num Lock on and move the cursor with it off.
constexpr std::array<SDL_Keycode, 11> keypad_cursor_keys = {{
    SDLK_KP_0,
    SDLK_KP_1,
    SDLK_KP_2,
    SDLK_KP_3,
    SDLK_KP_4,
    SDLK_KP_5,
    SDLK_KP_6,
    SDLK_KP_7,
    SDLK_KP_8,
    SDLK_KP_9,
    SDLK_KP_PERIOD,
}};

// Keypad keys that always give their character as text.
constexpr std::array<SDL_Keycode, 5> keypad_text_keys = {{
    SDLK_KP_DIVIDE,
    SDLK_KP_MULTIPLY,
    SDLK_KP_MINUS,
    SDLK_KP_PLUS,
    SDLK_KP_EQUALS,
}};

template <std::size_t N>
bool contains(const std::array<SDL_Keycode, N>& keys, SDL_Keycode key) {
  return std::find(keys.begin(), keys.end(), key) != keys.end();
}

template <std::size_t N>
const KeyCode* find(const std::array<KeyCode, N>& table, SDL_Keycode key) {
  const auto it =
      std::find_if(table.begin(), table.end(), [key](const KeyCode& k) { return k.key == key; });
  return it == table.end() ? nullptr : &*it;
}

// A key whose character the window system sends as text input.
bool character_key(SDL_Keycode key) {
  if (key == SDLK_UNKNOWN) return true;  // a key SDL cannot name: its text, if any, counts
  if ((key & SDLK_SCANCODE_MASK) == 0) return key >= ' ' && key != SDLK_DELETE;
  return false;
}

bool enter_key(SDL_Keycode key) {
  return key == SDLK_RETURN || key == SDLK_KP_ENTER;
}

KeyAction code(std::uint8_t c) {
  KeyAction a;
  a.codes = {c};
  return a;
}

KeyAction command(WindowCommand c) {
  KeyAction a;
  a.command = c;
  return a;
}

// The action of a key press, and whether the press is handled here (so that its text, if the
// window system sends any, is not typed as well).
struct Mapped {
  KeyAction action;
  bool handled = true;
};

Mapped map_key(const SDL_Keysym& k) {
  const SDL_Keycode key = k.sym;
  const bool ctrl = (k.mod & KMOD_CTRL) != 0;
  const bool shift = (k.mod & KMOD_SHIFT) != 0;
  // The left Alt key makes Alt combinations; the right one is taken as AltGr, which types the
  // third character of a key.
  const bool alt = (k.mod & KMOD_LALT) != 0;

  // The window's own keys.
  if (key == SDLK_F11 || (enter_key(key) && (k.mod & KMOD_ALT))) {
    return {command(WindowCommand::toggle_full_screen)};
  }
  if (key == SDLK_F5 && ctrl) return {command(WindowCommand::save_screenshot)};

  if (contains(modifier_keys, key)) return {{}, false};
  if (key == SDLK_PAUSE && ctrl) {  // Ctrl+Break
    KeyAction a = code(0);
    a.break_request = true;
    return {a};
  }
  if (alt) return {code(0)};
  if (ctrl) {
    if (key >= SDLK_a && key <= SDLK_z) return {code(static_cast<std::uint8_t>(key - SDLK_a + 1))};
    if (const KeyCode* c = find(ctrl_codes, key)) return {code(c->code)};
    if (key == SDLK_ESCAPE) return {code(27)};
    if (character_key(key) || contains(keypad_text_keys, key)) return {};  // no code at all
    return {code(0)};
  }
  if (key == SDLK_TAB && shift) return {code(0)};  // Shift+Tab, the back tab
  if (const KeyCode* c = find(plain_codes, key)) return {code(c->code)};
  if (contains(keypad_cursor_keys, key)) {
    if (k.mod & KMOD_NUM) return {{}, false};
    return {code(0)};
  }
  if (character_key(key) || contains(keypad_text_keys, key)) return {{}, false};
  return {code(0)};  // function, cursor and editing keys
}

}  // namespace

bool is_modifier_key(SDL_Keycode key) {
  return contains(modifier_keys, key);
}

KeyAction KeyMapper::key_down(const SDL_Keysym& key) {
  Mapped m = map_key(key);
  swallow_text_ = m.handled;
  return std::move(m.action);
}

KeyAction KeyMapper::text_input(std::string_view utf8) {
  if (swallow_text_) {
    swallow_text_ = false;
    return {};
  }
  KeyAction a;
  a.codes = code_page_437_from_utf8(utf8);
  return a;
}

}  // namespace toerma
