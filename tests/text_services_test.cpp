// Text values, the text store and the four text services of the key menu.
#include "services/text_services.h"

#include <gtest/gtest.h>

#include "platform/pc_keyboard/type_ahead.h"
#include "services/program_services.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::error_of;
using testing::TestMachine;

TEST(ReadKeys, CountZeroNegativeAndKeysWithoutACharacter) {
  TestMachine t;
  t.headless.keyboard.type(std::string("\0c", 2));
  EXPECT_EQ(read_keys(t.m, 0).size(), 0U);
  EXPECT_EQ(t.headless.keyboard.keys.size(), 2U) << "count 0 does not touch the keyboard";
  EXPECT_EQ(error_of([&] { read_keys(t.m, -1); }), 5);
  EXPECT_EQ(t.headless.keyboard.keys.size(), 2U);
  EXPECT_EQ(read_keys(t.m, 1).bytes(), std::string("\0", 1));
  EXPECT_EQ(read_keys(t.m, 1).bytes(), "c");
  EXPECT_THROW(read_keys(t.m, 1), StillWaiting);
}

// A keyboard typed on while the program waits, as the window's and the page's are: each wait
// types the next press (a Ctrl+Break types its code 0 and a break); past the last press the
// wait never ends. A wait that returns without a key, or is asked again at once, spins.
class TypedWhileWaiting : public Keyboard {
 public:
  struct Press {
    std::uint8_t code;
    bool ctrl_break = false;
  };
  explicit TypedWhileWaiting(std::vector<Press> presses) : presses_(std::move(presses)) {}

  std::optional<std::uint8_t> take_key() override { return buffer_.take(); }
  KeyWait wait_for_key() override {
    ++waits;
    if (next_ == presses_.size() || waits > 10) return KeyWait::no_more_keys;
    const Press& p = presses_[next_++];
    buffer_.type(p.code);
    if (p.ctrl_break) ++breaks;
    return KeyWait::key_ready;
  }
  bool take_break() override {
    if (breaks == 0) return false;
    --breaks;
    return true;
  }

  int waits = 0;
  int breaks = 0;

 private:
  std::vector<Press> presses_;
  std::size_t next_ = 0;
  TypeAhead buffer_;
};

TEST(ReadKeys, APendingCtrlBreakIsNoKeyToWaitFor) {
  // Ctrl+Break, then c, each typed while the program waits for one key.
  for (const bool break_ends : {false, true}) {
    HeadlessHost headless;
    TypedWhileWaiting keyboard({{0, true}, {'c'}});
    Host host{headless.display, keyboard, headless.system, headless.sound};
    Machine m(host);
    if (break_ends) {
      m.program_flags = program_flag::break_ends;
      EXPECT_THROW(read_keys(m, 1), ProgramEnded) << "the break ends the wait it came in";
      EXPECT_EQ(keyboard.waits, 1);
      continue;
    }
    EXPECT_EQ(read_keys(m, 1).bytes(), std::string("\0", 1));
    EXPECT_EQ(read_keys(m, 1).bytes(), "c") << "the pending break does not end the next wait";
    EXPECT_THROW(read_keys(m, 1), StillWaiting);
    EXPECT_EQ(keyboard.waits, 3);
    EXPECT_EQ(keyboard.breaks, 1) << "the break stays for a program that takes breaks";
  }
}

TEST(UpperCase, ChangesExactlyTheTableLetters) {
  TestMachine t;
  std::string all;
  for (int c = 0; c < 256; ++c) all.push_back(static_cast<char>(c));
  const TextValue upper = to_upper_case(t.m, TextValue(all));
  ASSERT_EQ(upper.size(), 256U);
  const std::map<int, int> changed = {{132, 142}, {148, 153}, {129, 154}, {130, 144},
                                      {164, 165}, {134, 143}, {135, 128}};
  for (int c = 0; c < 256; ++c) {
    int expected = c;
    if (c >= 'a' && c <= 'z') expected = c - 32;
    if (auto it = changed.find(c); it != changed.end()) expected = it->second;
    EXPECT_EQ(upper[static_cast<std::size_t>(c)], expected) << "code " << c;
  }
  EXPECT_TRUE(to_upper_case(t.m, TextValue()).empty());
}

TEST(CompareText, OrdersByUnsignedCodesThenByLength) {
  const struct {
    std::string left, right;
    int result;
  } cases[] = {
      {"C", "C", 0},  {"C", "c", -1},   {"", "X", -1},
      {"AB", "A", 1}, {"\x84", "z", 1}, {std::string("\0", 1), "", 1},
      {"", "", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(compare_text(TextValue(c.left), TextValue(c.right)), c.result)
        << c.left << " vs " << c.right;
  }
}

TEST(AssignText, CopiesConstantsAndTakesIntermediatesOver) {
  TestMachine t;
  const std::uint32_t base = t.m.texts.bytes_used();
  TextValue var;
  assign_text(t.m, var, TextValue(std::string("X")));
  EXPECT_EQ(var.bytes(), "X");
  EXPECT_EQ(t.m.texts.bytes_used(), base + 9) << "a copy costs its length plus 8";
  t.headless.keyboard.type("e");
  assign_text(t.m, var, read_keys(t.m, 1));
  EXPECT_EQ(var.bytes(), "e");
  EXPECT_EQ(t.m.texts.bytes_used(), base + 9) << "the copy of X is released";
  assign_text(t.m, var, to_upper_case(t.m, var));
  EXPECT_EQ(var.bytes(), "E");
  EXPECT_EQ(t.m.texts.bytes_used(), base + 9);
}

TEST(TextStore, ExhaustionRaises14AndReadsNothing) {
  TestMachine t;
  TextValue a, b;
  t.headless.keyboard.type(std::string(40000, 'k'));
  assign_text(t.m, a, read_keys(t.m, 32767));
  EXPECT_EQ(error_of([&] { assign_text(t.m, b, read_keys(t.m, 32767)); }), 14);
  EXPECT_EQ(t.headless.keyboard.keys.size(), 40000U - 32767U);
  // A small memory gives a small store.
  EXPECT_EQ(TextStore::capacity_for_memory(589824), 65536U);
  EXPECT_EQ(TextStore::capacity_for_memory(66864), 512U);
  t.m.texts.reset(397, TextStore::capacity_for_memory(66864));
  EXPECT_EQ(error_of([&] { read_keys(t.m, 200); }), 14);
  EXPECT_EQ(t.m.texts.bytes_used(), 397U);
}

// A store as constructed is one that begin_program leaves for a program without constants.
TEST(TextStore, AsConstructedHoldsOnlyTheBookkeepingAndTakesValues) {
  TextStore store;
  EXPECT_EQ(store.capacity(), 65536U);
  EXPECT_EQ(store.bytes_used(), 24U);
  TextRoom room;
  EXPECT_TRUE(store.reserve(1, room));
  EXPECT_EQ(store.bytes_used(), 24U + 9U);
}

TEST(TextStore, ReusesReleasedRoomAndTakesSmallRemaindersWhole) {
  TextStore store;
  store.reset(0, 100);
  TextRoom a, b, c;
  ASSERT_TRUE(store.reserve(20, a));  // 28 bytes
  ASSERT_TRUE(store.reserve(20, b));
  a.release();
  ASSERT_TRUE(store.reserve(12, c));  // 20 of the 28 released: 8 left, taken whole
  EXPECT_EQ(store.bytes_used(), 56U);
  TextRoom d;
  EXPECT_TRUE(store.reserve(36, d));  // the 44 at the end fit exactly 44
  EXPECT_EQ(store.bytes_used(), 100U);
  EXPECT_FALSE(store.reserve(1, a));
}

}  // namespace
}  // namespace toerma
