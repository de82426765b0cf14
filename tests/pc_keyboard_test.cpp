// The PC keyboard: key events of any host (a named key or a character, with its modifiers)
// become the PC's character codes, and the type-ahead buffer keeps them in order up to its
// capacity.
#include "platform/pc_keyboard/pc_keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_keyboard/type_ahead.h"

namespace toerma {
namespace {

// The modifiers of a case.
enum Held : unsigned { none = 0, ctrl = 1, alt = 2, shift = 4, num_lock = 8 };

KeyEvent named(Key key, unsigned held = none) {
  KeyEvent e;
  e.key = key;
  e.ctrl = (held & ctrl) != 0;
  e.alt = (held & alt) != 0;
  e.shift = (held & shift) != 0;
  e.num_lock = (held & num_lock) != 0;
  return e;
}
// A character key whose character comes with the press (as the browser names it).
KeyEvent typed(char32_t c, unsigned held = none) {
  KeyEvent e = named(Key::character, held);
  e.character = c;
  return e;
}
// A character key whose character comes as text after the press (as in the window).
KeyEvent text_key(std::optional<char32_t> c, unsigned held = none) {
  KeyEvent e = named(Key::character, held);
  e.character = c;
  e.text_follows = true;
  return e;
}

std::string describe(const std::vector<std::uint8_t>& codes) {
  std::string s = "{";
  for (std::uint8_t c : codes) s += ' ' + std::to_string(c);
  return s + " }";
}

TEST(PcKeyboard, KeyEventsGiveThePcCharacterCodes) {
  struct Case {
    const char* what;
    KeyEvent key;
    std::vector<std::uint8_t> codes;
    bool settled = true;
    bool break_request = false;
  };
  const Case cases[] = {
      {"a letter", typed(U'x'), {'x'}},
      {"a capital", typed(U'A', shift), {'A'}},
      {"umlauts by their code page codes", typed(U'ä'), {132}},
      {"Ö", typed(U'Ö', shift), {153}},
      {"a look-alike: Greek beta is the code page's sharp s", typed(U'β'), {225}},
      {"a character the code page lacks", typed(U'€'), {0}},
      {"Enter", named(Key::enter), {13}},
      {"Shift+Enter", named(Key::enter, shift), {13}},
      {"Escape", named(Key::escape), {27}},
      {"Backspace", named(Key::backspace), {8}},
      {"Tab", named(Key::tab), {9}},
      {"Shift+Tab, the back tab", named(Key::tab, shift), {0}},
      {"Ctrl+a", typed(U'a', ctrl), {1}},
      {"Ctrl+z", typed(U'z', ctrl), {26}},
      {"Ctrl+Shift+Z", typed(U'Z', ctrl | shift), {26}},
      {"Ctrl+[", typed(U'[', ctrl), {27}},
      {"Ctrl+\\", typed(U'\\', ctrl), {28}},
      {"Ctrl+]", typed(U']', ctrl), {29}},
      {"Ctrl+6", typed(U'6', ctrl), {30}},
      {"Ctrl+-", typed(U'-', ctrl), {31}},
      {"Ctrl+2 is code 0", typed(U'2', ctrl), {0}},
      {"Ctrl+Enter", named(Key::enter, ctrl), {10}},
      {"Ctrl+Backspace", named(Key::backspace, ctrl), {127}},
      {"Ctrl+Escape", named(Key::escape, ctrl), {27}},
      {"Ctrl+Tab", named(Key::tab, ctrl), {0}},
      {"Ctrl with another character gives nothing", typed(U'1', ctrl), {}},
      {"Ctrl with a non-ASCII character gives nothing", typed(U'ä', ctrl), {}},
      {"Alt combinations give code 0", typed(U'a', alt), {0}},
      {"Alt+Ctrl is an Alt combination", typed(U'c', alt | ctrl), {0}},
      {"Alt+Enter", named(Key::enter, alt), {0}},
      {"function, cursor and editing keys give code 0", named(Key::other), {0}},
      {"with Shift or Ctrl too", named(Key::other, shift | ctrl), {0}},
      {"Pause alone", named(Key::pause), {0}},
      {"Ctrl+Break", named(Key::pause, ctrl), {0}, true, true},
      {"a silent key gives nothing", named(Key::silent, shift), {}, false},
      {"a silent key with Alt", named(Key::silent, alt), {}, false},
      {"a key whose text follows types nothing itself", text_key(U'q', shift), {}, false},
      {"its Ctrl combination", text_key(U'q', ctrl), {17}},
      {"a key of unknown character with Ctrl", text_key(std::nullopt, ctrl), {}},
      {"a key of unknown character with Alt", text_key(std::nullopt, alt), {0}},
      {"a keypad digit with Num Lock: its text follows",
       named(Key::keypad_digit, num_lock),
       {},
       false},
      {"a keypad digit without Num Lock moves the cursor", named(Key::keypad_digit), {0}},
      {"a keypad digit with Ctrl", named(Key::keypad_digit, ctrl | num_lock), {0}},
  };
  for (const Case& c : cases) {
    const PcKeys got = pc_key_codes(c.key);
    EXPECT_EQ(got.codes, c.codes) << c.what << ": got " << describe(got.codes);
    EXPECT_EQ(got.settled, c.settled) << c.what;
    EXPECT_EQ(got.break_request, c.break_request) << c.what;
  }
}

TEST(PcKeyboard, TypedTextGivesOneCodeForEachCharacter) {
  EXPECT_EQ(pc_text_codes("ab"), (std::vector<std::uint8_t>{'a', 'b'}));
  EXPECT_EQ(pc_text_codes("äÄ€"), (std::vector<std::uint8_t>{132, 142, 0}));
  EXPECT_EQ(pc_text_codes("\xff"), (std::vector<std::uint8_t>{0})) << "malformed UTF-8";
}

// The type-ahead buffer hands keys out in the order typed (Q then C typed quickly at the title
// must end it, not start a demonstration), and keeps at most its capacity.
TEST(PcKeyboard, TypeAheadKeepsTheOrderTypedUpToItsCapacity) {
  const auto taken = [](TypeAhead& keys) {
    std::string s;
    while (auto key = keys.take()) s += static_cast<char>(*key);
    return s;
  };
  TypeAhead keys;
  keys.type_all(std::string_view("qc"));
  keys.type('x');
  EXPECT_EQ(taken(keys), "qcx");
  EXPECT_TRUE(keys.empty());
  for (int i = 0; i < 300; ++i) keys.type(i < 256 ? 'a' : 'b');
  EXPECT_EQ(taken(keys), std::string(256, 'a')) << "keys past the capacity are dropped";
  keys.type('z');
  EXPECT_EQ(taken(keys), "z") << "room again once the keys are taken";
}

}  // namespace
}  // namespace toerma
