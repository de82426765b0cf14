// The page's keys: the browser's key presses (key name and modifiers) reach the PC keyboard as
// its key events; the PC keyboard's own rules are tested in pc_keyboard_test.cpp. No browser
// is needed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/browser/key_codes.h"

namespace toerma {
namespace {

// Feeds single key presses to map_browser_key and compares the whole action it returns: character
// codes, whether the press was handled, a break request and a page command. One test walks a table
// of these rows. The defaults describe an ordinary handled key, so a row spells out the later
// fields only where it departs from that.
struct Case {
  const char* what;
  BrowserKey key;
  // An empty list means that no key reaches the PC keyboard; {0} means that a key without a
  // character does.
  std::vector<std::uint8_t> codes;
  bool handled = true;  // the browser's own action is prevented
  bool break_request = false;
  PageCommand command = PageCommand::none;
};

TEST(BrowserKeys, KeyPressesGiveThePcCharacterCodes) {
  // The AltGr rows fix the precedence: "@" with Ctrl, Alt and AltGr is typed as a character, while
  // Ctrl+1 gives nothing and Alt+a gives 0. With Enter the AltGr flag wins over Ctrl, giving 13
  // and not 10. Ctrl+letter gives the letter's place in the alphabet in either case, c 3 and Z 26.
  // Length counts characters, not bytes: "ä" is one character, but e with a combining accent is
  // two and so gives 0.
  const Case cases[] = {
      {"a letter", {.key = "x"}, {'x'}},
      {"a capital", {.key = "A", .shift = true}, {'A'}},
      {"umlauts by their code page codes", {.key = "ä"}, {132}},
      {"a character the code page lacks", {.key = "€", .alt_graph = true}, {0}},
      {"AltGr types the third character",
       {.key = "@", .ctrl = true, .alt = true, .alt_graph = true},
       {'@'}},
      {"Enter", {.key = "Enter"}, {13}},
      {"Backspace", {.key = "Backspace"}, {8}},
      {"Tab", {.key = "Tab"}, {9}},
      {"Shift+Tab, the back tab", {.key = "Tab", .shift = true}, {0}},
      {"Ctrl+letter", {.key = "c", .ctrl = true}, {3}},
      {"Ctrl+Shift+letter", {.key = "Z", .ctrl = true, .shift = true}, {26}},
      {"Ctrl+Enter", {.key = "Enter", .ctrl = true}, {10}},
      {"Ctrl with another character gives nothing", {.key = "1", .ctrl = true}, {}},
      {"Alt combinations give code 0", {.key = "a", .alt = true}, {0}},
      {"function and cursor keys give code 0", {.key = "F1"}, {0}},
      {"an arrow", {.key = "ArrowLeft"}, {0}},
      {"a modifier alone gives nothing", {.key = "Shift", .shift = true}, {}, false},
      {"a dead key waits for its letter", {.key = "Dead"}, {}, false},
      {"a key the browser cannot name", {.key = "Unidentified"}, {}, false},
      {"Ctrl+Break", {.key = "Pause", .ctrl = true}, {0}, true, true},
      {"Ctrl+Break as some browsers name it", {.key = "Cancel", .ctrl = true}, {0}, true, true},
      {"a name of two characters is a key without a character", {.key = "e\xcc\x81"}, {0}},
      {"AltGr with Enter is no AltGr", {.key = "Enter", .ctrl = true, .alt_graph = true}, {13}},
      {"F11 is the page's", {.key = "F11"}, {}, true, false, PageCommand::toggle_full_screen},
      {"Alt+Enter is the page's",
       {.key = "Enter", .alt = true},
       {},
       true,
       false,
       PageCommand::toggle_full_screen},
  };
  for (const Case& c : cases) {
    // EXPECT lets the loop go on after a mismatch, so one run reports every failing row by its
    // description.
    const BrowserKeyAction a = map_browser_key(c.key);
    EXPECT_EQ(a.codes, c.codes) << c.what;
    EXPECT_EQ(a.handled, c.handled) << c.what;
    EXPECT_EQ(a.break_request, c.break_request) << c.what;
    EXPECT_EQ(a.command, c.command) << c.what;
  }
}

}  // namespace
}  // namespace toerma
