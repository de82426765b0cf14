// The window's key mapping: key presses and text input, in the order the window system sends
// them, become the PC character codes of the type-ahead buffer. No window is opened.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/window/key_mapping.h"
#include "platform/window/window_keyboard.h"

namespace toerma {
namespace {

// One event: a key press (key with modifiers), a text input, or another event (a release).
struct Event {
  SDL_Keycode key = SDLK_UNKNOWN;
  Uint16 mod = KMOD_NONE;
  const char* text = nullptr;
  bool other = false;
};
Event press(SDL_Keycode key, Uint16 mod = KMOD_NONE) {
  return {key, mod, nullptr, false};
}
Event text(const char* t) {
  return {SDLK_UNKNOWN, KMOD_NONE, t, false};
}
Event release() {
  return {SDLK_UNKNOWN, KMOD_NONE, nullptr, true};
}

struct Case {
  const char* what;
  std::vector<Event> events;
  std::vector<std::uint8_t> codes;
  int breaks = 0;
  WindowCommand command = WindowCommand::none;
};

std::string describe(const std::vector<std::uint8_t>& codes) {
  std::string s = "{";
  for (std::uint8_t c : codes) {
    s += ' ';
    s += std::to_string(c);
  }
  return s + " }";
}

TEST(WindowKeys, EventsGiveThePcCharacterCodes) {
  const Uint16 lalt = KMOD_LALT, ralt = KMOD_RALT, ctrl = KMOD_LCTRL, shift = KMOD_LSHIFT;
  const Case cases[] = {
      {"a letter", {press(SDLK_x), text("x")}, {'x'}},
      {"a capital with Shift", {press(SDLK_LSHIFT), press(SDLK_a, shift), text("A")}, {'A'}},
      {"umlauts by their code page codes",
       {press(0xE4), text("ä"), press(0xE4, shift), text("Ä"), press(0xFC), text("ü"),
        press(0xF6, shift), text("Ö")},
       {132, 142, 129, 153}},
      {"a character the code page lacks", {press(SDLK_e, ralt), text("€")}, {0}},
      {"AltGr types the third character", {press(SDLK_q, ralt), text("@")}, {'@'}},
      {"a dead key and its letter", {press(SDLK_CARET), press(SDLK_e), text("ê")}, {136}},
      {"a text of two characters", {text("ab")}, {'a', 'b'}},
      {"key repeat", {press(SDLK_x), text("x"), press(SDLK_x), text("x")}, {'x', 'x'}},
      {"Enter, Escape, Backspace, Tab",
       {press(SDLK_RETURN), press(SDLK_KP_ENTER), press(SDLK_ESCAPE), press(SDLK_BACKSPACE),
        press(SDLK_TAB)},
       {13, 13, 27, 8, 9}},
      {"Shift+Tab has no character", {press(SDLK_TAB, shift)}, {0}},
      {"Ctrl+A to Ctrl+Z",
       {press(SDLK_a, ctrl), press(SDLK_c, ctrl), press(SDLK_z, ctrl), press(SDLK_c, ctrl | shift)},
       {1, 3, 26, 3}},
      {"other Ctrl codes",
       {press(SDLK_LEFTBRACKET, ctrl), press(SDLK_RETURN, ctrl), press(SDLK_BACKSPACE, ctrl)},
       {27, 10, 127}},
      {"Ctrl with a digit gives nothing", {press(SDLK_1, ctrl), text("1")}, {}},
      {"keys without a character: one 0 each",
       {press(SDLK_F1), press(SDLK_UP), press(SDLK_DELETE), press(SDLK_INSERT), press(SDLK_HOME),
        press(SDLK_PAGEDOWN), press(SDLK_F12, shift), press(SDLK_LEFT, ctrl)},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"an Alt combination is one 0, its text swallowed", {press(SDLK_a, lalt), text("a")}, {0}},
      {"the text after a key without a character still counts",
       {press(SDLK_F1), press(SDLK_a), text("a")},
       {0, 'a'}},
      {"text of a key that sends no press, after a key without a character",
       {press(SDLK_F1), release(), text("ä")},
       {0, 132}},
      {"Ctrl+Break", {press(SDLK_PAUSE, ctrl)}, {0}, 1},
      {"keypad with Num Lock",
       {press(SDLK_KP_4, KMOD_NUM), text("4"), press(SDLK_KP_PLUS), text("+")},
       {'4', '+'}},
      {"keypad without Num Lock moves the cursor", {press(SDLK_KP_4)}, {0}},
      {"modifiers alone give nothing",
       {press(SDLK_LSHIFT), press(SDLK_RCTRL), press(SDLK_LALT), press(SDLK_CAPSLOCK)},
       {}},
      {"F11 is the window's", {press(SDLK_F11)}, {}, 0, WindowCommand::toggle_full_screen},
      {"Alt+Enter is the window's",
       {press(SDLK_RETURN, lalt)},
       {},
       0,
       WindowCommand::toggle_full_screen},
      {"Ctrl+F5 is the window's", {press(SDLK_F5, ctrl)}, {}, 0, WindowCommand::save_screenshot},
  };
  for (const Case& c : cases) {
    KeyMapper mapper;
    KeyAction got;
    for (const Event& e : c.events) {
      KeyAction a;
      if (e.other) {
        mapper.other_event();
      } else if (e.text) {
        a = mapper.text_input(e.text);
      } else {
        SDL_Keysym key{};
        key.sym = e.key;
        key.mod = e.mod;
        a = mapper.key_down(key);
      }
      got.codes.insert(got.codes.end(), a.codes.begin(), a.codes.end());
      got.break_request = got.break_request || a.break_request;
      if (a.command != WindowCommand::none) got.command = a.command;
    }
    EXPECT_EQ(got.codes, c.codes) << c.what << ": got " << describe(got.codes) << ", want "
                                  << describe(c.codes);
    EXPECT_EQ(got.break_request, c.breaks > 0) << c.what;
    EXPECT_EQ(got.command, c.command) << c.what;
  }
}

// The type-ahead buffer hands keys out in the order typed (Q then C typed quickly at the title
// must end it, not start a demonstration), and keeps at most its capacity.
TEST(WindowKeys, TypeAheadKeepsTheOrderTypedUpToItsCapacity) {
  const auto text_event = [](const char* t) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, t, sizeof e.text.text - 1);
    return e;
  };
  const auto taken = [](WindowKeyboard& keyboard) {
    std::string keys;
    while (auto key = keyboard.take_key()) keys += static_cast<char>(*key);
    return keys;
  };
  WindowDisplay display;  // never opened: no window is needed for the buffer
  {
    WindowKeyboard keyboard(display);
    keyboard.handle(text_event("qc"));
    keyboard.handle(text_event("x"));
    keyboard.handle(text_event("e"));
    EXPECT_EQ(taken(keyboard), "qcxe");
  }
  {
    WindowKeyboard keyboard(display);
    for (int i = 0; i < 300; ++i) keyboard.handle(text_event(i < 256 ? "a" : "b"));
    EXPECT_EQ(taken(keyboard), std::string(256, 'a')) << "keys past the capacity are dropped";
    keyboard.handle(text_event("z"));
    EXPECT_EQ(taken(keyboard), "z") << "room again once the keys are taken";
  }
}

}  // namespace
}  // namespace toerma
