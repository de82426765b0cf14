// The key mapping of the window: SDL's key presses and text as the PC keyboard's key events.
#include "platform/window/key_mapping.h"

#include <algorithm>
#include <array>

namespace toerma {
namespace {

struct NamedKey {
  SDL_Keycode sdl;
  Key key;
};

// The keys that are not characters by their SDL name, and the keypad's character keys, whose
// character SDL sends as text and whose names are not their characters.
constexpr std::array<NamedKey, 34> named_keys = {{
    {SDLK_RETURN, Key::enter},
    {SDLK_KP_ENTER, Key::enter},
    {SDLK_ESCAPE, Key::escape},
    {SDLK_BACKSPACE, Key::backspace},
    {SDLK_TAB, Key::tab},
    {SDLK_PAUSE, Key::pause},
    {SDLK_LSHIFT, Key::silent},
    {SDLK_RSHIFT, Key::silent},
    {SDLK_LCTRL, Key::silent},
    {SDLK_RCTRL, Key::silent},
    {SDLK_LALT, Key::silent},
    {SDLK_RALT, Key::silent},
    {SDLK_LGUI, Key::silent},
    {SDLK_RGUI, Key::silent},
    {SDLK_MODE, Key::silent},
    {SDLK_CAPSLOCK, Key::silent},
    {SDLK_NUMLOCKCLEAR, Key::silent},
    {SDLK_SCROLLLOCK, Key::silent},
    {SDLK_KP_0, Key::keypad_digit},
    {SDLK_KP_1, Key::keypad_digit},
    {SDLK_KP_2, Key::keypad_digit},
    {SDLK_KP_3, Key::keypad_digit},
    {SDLK_KP_4, Key::keypad_digit},
    {SDLK_KP_5, Key::keypad_digit},
    {SDLK_KP_6, Key::keypad_digit},
    {SDLK_KP_7, Key::keypad_digit},
    {SDLK_KP_8, Key::keypad_digit},
    {SDLK_KP_9, Key::keypad_digit},
    {SDLK_KP_PERIOD, Key::keypad_digit},
    {SDLK_KP_DIVIDE, Key::character},
    {SDLK_KP_MULTIPLY, Key::character},
    {SDLK_KP_MINUS, Key::character},
    {SDLK_KP_PLUS, Key::character},
    {SDLK_KP_EQUALS, Key::character},
}};

const NamedKey* find_named(SDL_Keycode key) {
  const auto it = std::find_if(named_keys.begin(), named_keys.end(),
                               [key](const NamedKey& k) { return k.sdl == key; });
  return it == named_keys.end() ? nullptr : &*it;
}

// A key named by the character it types unshifted (SDL's name for a key of the layout).
bool character_name(SDL_Keycode key) {
  return (key & SDLK_SCANCODE_MASK) == 0 && key >= ' ' && key != SDLK_DELETE;
}

KeyAction command(WindowCommand c) {
  KeyAction a;
  a.command = c;
  return a;
}

}  // namespace

KeyEvent key_event(const SDL_Keysym& k) {
  // The left Alt key makes Alt combinations; the right one is taken as AltGr, which types the
  // third character of a key.
  KeyEvent e;
  e.ctrl = (k.mod & KMOD_CTRL) != 0;
  e.alt = (k.mod & KMOD_LALT) != 0;
  e.shift = (k.mod & KMOD_SHIFT) != 0;
  e.num_lock = (k.mod & KMOD_NUM) != 0;
  if (const NamedKey* named = find_named(k.sym)) {
    e.key = named->key;
    e.text_follows = e.key == Key::character;
  } else if (character_name(k.sym) || k.sym == SDLK_UNKNOWN) {
    // What the key types comes as text; a key SDL cannot name counts by its text, if any.
    e.key = Key::character;
    if (k.sym != SDLK_UNKNOWN) e.character = static_cast<char32_t>(k.sym);
    e.text_follows = true;
  }
  return e;
}

bool is_modifier_key(SDL_Keycode key) {
  const NamedKey* named = find_named(key);
  return named && named->key == Key::silent;
}

KeyAction KeyMapper::key_down(const SDL_Keysym& k) {
  // The window's own keys.
  swallow_text_ = true;
  if (const WindowCommand c = window_command(k); c != WindowCommand::none) return command(c);

  PcKeys pc = pc_key_codes(key_event(k));
  swallow_text_ = pc.settled;
  KeyAction a;
  a.codes = std::move(pc.codes);
  a.break_request = pc.break_request;
  return a;
}

KeyAction KeyMapper::text_input(std::string_view utf8) {
  if (swallow_text_) {
    swallow_text_ = false;
    return {};
  }
  KeyAction a;
  a.codes = pc_text_codes(utf8);
  return a;
}

}  // namespace toerma
