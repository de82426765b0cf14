// The window's keys: SDL's key presses and text input, in the order the window system sends
// them, reach the PC keyboard as its key events, each character once. The PC keyboard's own
// rules are tested in pc_keyboard_test.cpp. No window is opened.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/window/key_mapping.h"

namespace toerma {
namespace {

// One event: a key press (key with modifiers), a text input, or another event (a release).
struct Event {
  // Key and modifiers count only when other is false and text is null; the loop in the first test
  // looks at other, then text, then falls back to a key press.
  SDL_Keycode key = SDLK_UNKNOWN;
  Uint16 mod = KMOD_NONE;
  // Null means that the event is no text input. The pointer is not owned, so the string must
  // outlive the case; the tables pass literals.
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

// Rows fill the members in order and may stop early, so a row that expects a command has to spell
// out 0 for breaks first.
struct Case {
  const char* what;
  std::vector<Event> events;
  // The codes of all the events joined in order. A 0 is a code of its own, for a key without a
  // character, whereas an empty list means that nothing reaches the keyboard.
  std::vector<std::uint8_t> codes;
  // Compared only as zero or more than zero, since the requests of a case's events are merged into
  // one bool.
  int breaks = 0;
  WindowCommand command = WindowCommand::none;
};

// Prints the codes as numbers, so that 0 and control codes stay readable: {0, 'a'} becomes "{ 0 97
// }", and an empty list "{ }".
std::string describe(const std::vector<std::uint8_t>& codes) {
  std::string s = "{";
  for (std::uint8_t c : codes) {
    s += ' ';
    s += std::to_string(c);
  }
  return s + " }";
}

TEST(WindowKeys, EventsGiveThePcCharacterCodes) {
  // The two Alt keys are kept apart because the cases expect different results: right Alt with Q
  // lets the text "@" through, left Alt with A gives one 0 and drops the text "a".
  const Uint16 lalt = KMOD_LALT, ralt = KMOD_RALT, ctrl = KMOD_LCTRL, shift = KMOD_LSHIFT;
  // Characters outside ASCII are expected in the PC's code page 437, not in Unicode: ê is 136 and
  // ä is 132. Ctrl with a letter gives its place in the alphabet, so A is 1 and Z is 26.
  const Case cases[] = {
      {"a letter", {press(SDLK_x), text("x")}, {'x'}},
      {"a capital with Shift", {press(SDLK_LSHIFT), press(SDLK_a, shift), text("A")}, {'A'}},
      {"AltGr types the third character", {press(SDLK_q, ralt), text("@")}, {'@'}},
      {"a dead key and its letter", {press(SDLK_CARET), press(SDLK_e), text("ê")}, {136}},
      {"a text of two characters", {text("ab")}, {'a', 'b'}},
      {"key repeat", {press(SDLK_x), text("x"), press(SDLK_x), text("x")}, {'x', 'x'}},
      {"Enter, Escape, Backspace, Tab",
       {press(SDLK_RETURN), press(SDLK_KP_ENTER), press(SDLK_ESCAPE), press(SDLK_BACKSPACE),
        press(SDLK_TAB)},
       {13, 13, 27, 8, 9}},
      {"Shift+Tab has no character", {press(SDLK_TAB, shift)}, {0}},
      {"Ctrl+A to Ctrl+Z, by the key's own letter",
       {press(SDLK_a, ctrl), press(SDLK_z, ctrl), press(SDLK_c, ctrl | shift)},
       {1, 26, 3}},
      {"other Ctrl codes",
       {press(SDLK_LEFTBRACKET, ctrl), press(SDLK_RETURN, ctrl), press(SDLK_BACKSPACE, ctrl)},
       {27, 10, 127}},
      {"Ctrl with a digit gives nothing", {press(SDLK_1, ctrl), text("1")}, {}},
      {"keys without a character: one 0 each",
       {press(SDLK_F1), press(SDLK_UP), press(SDLK_DELETE), press(SDLK_INSERT), press(SDLK_HOME),
        press(SDLK_PAGEDOWN), press(SDLK_F12, shift), press(SDLK_LEFT, ctrl)},
       {0, 0, 0, 0, 0, 0, 0, 0}},
      {"an Alt combination is one 0, its text swallowed", {press(SDLK_a, lalt), text("a")}, {0}},
      {"a keypad character with Ctrl is no Ctrl code", {press(SDLK_KP_MINUS, ctrl), text("-")}, {}},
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
      {"Shift+F5 is the window's, its text swallowed",
       {press(SDLK_F5, shift), text("x")},
       {},
       0,
       WindowCommand::save_screenshot},
  };
  for (const Case& c : cases) {
    // Each case gets a new mapper, because what a text gives can depend on the press before it; a
    // swallowed text in one case must not affect the next. Within a case the same mapper sees all
    // the events.
    KeyMapper mapper;
    KeyAction got;
    for (const Event& e : c.events) {
      // Stays as constructed for a release, which is passed on only for its effect on the mapper,
      // so the merge below adds no codes for it.
      KeyAction a;
      if (e.other) {
        mapper.other_event();
      } else if (e.text) {
        a = mapper.text_input(e.text);
      } else {
        // Zeroed first, so only the key symbol and the modifiers tell the mapper which key was
        // pressed; the scancode stays 0.
        SDL_Keysym key{};
        key.sym = e.key;
        key.mod = e.mod;
        a = mapper.key_down(key);
      }
      got.codes.insert(got.codes.end(), a.codes.begin(), a.codes.end());
      got.break_request = got.break_request || a.break_request;
      // Only a real command is taken over, so the text that follows Shift+F5 does not wipe out the
      // screenshot command. With two commands in a case the later one would stand.
      if (a.command != WindowCommand::none) got.command = a.command;
    }
    EXPECT_EQ(got.codes, c.codes) << c.what << ": got " << describe(got.codes) << ", want "
                                  << describe(c.codes);
    EXPECT_EQ(got.break_request, c.breaks > 0) << c.what;
    EXPECT_EQ(got.command, c.command) << c.what;
  }
}

// While the window kept after a run-time error report waits, its own keys keep their job, a
// modifier alone does nothing, and every other key (those that give no code included) closes it.
TEST(WindowKeys, WhileAReportWaitsTheWindowsKeysKeepTheirJob) {
  const Uint16 lalt = KMOD_LALT, ctrl = KMOD_LCTRL, shift = KMOD_LSHIFT;
  // The second value says whether the key closes the window; it is true only in the last of these
  // four results.
  const auto full = KeyWhileReportWaits{WindowCommand::toggle_full_screen, false};
  const auto shot = KeyWhileReportWaits{WindowCommand::save_screenshot, false};
  const auto stays = KeyWhileReportWaits{WindowCommand::none, false};
  const auto closes = KeyWhileReportWaits{WindowCommand::none, true};
  // Several rows differ only in their modifiers: Enter closes but Alt+Enter switches full screen,
  // and F5 closes alone or with Alt but saves a screenshot with Ctrl or Shift.
  const struct {
    const char* what;
    SDL_Keycode key;
    Uint16 mod;
    KeyWhileReportWaits want;
  } cases[] = {
      {"F11", SDLK_F11, KMOD_NONE, full},         {"Alt+Enter", SDLK_RETURN, lalt, full},
      {"Ctrl+F5", SDLK_F5, ctrl, shot},           {"Shift+F5", SDLK_F5, shift, shot},
      {"Shift alone", SDLK_LSHIFT, shift, stays}, {"Ctrl alone", SDLK_RCTRL, ctrl, stays},
      {"a letter", SDLK_q, KMOD_NONE, closes},    {"Enter", SDLK_RETURN, KMOD_NONE, closes},
      {"F5 alone", SDLK_F5, KMOD_NONE, closes},   {"Alt+F5", SDLK_F5, lalt, closes},
      {"Escape", SDLK_ESCAPE, KMOD_NONE, closes},
  };
  for (const auto& c : cases) {
    SDL_Keysym key{};
    key.sym = c.key;
    key.mod = c.mod;
    // Takes the key press alone, without a mapper, so the rows do not depend on their order.
    const KeyWhileReportWaits got = key_while_report_waits(key);
    EXPECT_TRUE(got == c.want) << c.what;
  }
}

}  // namespace
}  // namespace toerma
