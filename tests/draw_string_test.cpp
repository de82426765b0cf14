// Draw-command strings: the reader, numbers, commands, prefixes, references to program
// variables, and where the pen and the pen state end up, also when a string fails.
#include "graphics/draw_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "graphics/screen.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::error_of;
using testing::PenMachine;
using testing::TestMachine;

// The commands as C++ would write them, so that references show as \xNN.
std::string quoted(const std::string& commands) {
  std::string out = "\"";
  for (const char ch : commands) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 32 && c < 127 && c != '\\' && c != '"') {
      out.push_back(ch);
    } else {
      static constexpr char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out + "\"";
}

std::string show(std::optional<RuntimeError> e) {
  return e ? std::to_string(*e) : "none";
}
std::string show(ScreenPoint p) {
  return "(" + std::to_string(p.x) + "," + std::to_string(p.y) + ")";
}

// Each string runs from the pen at (160,100) with colour 3, scale 4 and angle 0.
struct PenCase {
  std::string commands;
  ScreenPoint pen;
  std::optional<RuntimeError> error;
};

// Runs one case on this machine from the pen at (160,100) and checks error and pen.
void expect_pen_case(PenMachine& g, const PenCase& c) {
  g.m.screen.graphics_cursor = {160, 100};
  const auto e = g.run(c.commands);
  EXPECT_TRUE(e == c.error && g.m.screen.graphics_cursor == c.pen)
      << quoted(c.commands) << ": error " << show(e) << " pen " << show(g.m.screen.graphics_cursor)
      << ", expected error " << show(c.error) << " pen " << show(c.pen);
}

// Each case on a fresh machine.
void expect_pen_cases(const std::vector<PenCase>& cases) {
  for (const PenCase& c : cases) {
    PenMachine g;
    expect_pen_case(g, c);
  }
}

TEST(DrawString, ReaderBlanksSeparatorsAndCase) {
  expect_pen_cases({
      {"", {160, 100}, {}},
      {" ,;\t\n,;", {160, 100}, {}},
      {"M 90,30", {90, 30}, {}},
      {"m 90,30", {90, 30}, {}},
      {"M180, 90", {180, 90}, {}},
      {"M 25 ,\t80\n", {25, 80}, {}},
      {"M10,10U2R2", {12, 8}, {}},  // no separator needed after a number
      {"M1 0,5", {160, 100}, 5},    // a blank ends the number: "0" stands where the comma belongs
      {"M10;20", {160, 100}, 5},    // a semicolon is no argument separator
      {"\r", {160, 100}, 5},        // carriage return is no blank
      {"U1Z", {160, 99}, 5},        // what ran before the bad letter stays
      {"U1 5", {160, 99}, 5},
      {"U1+", {160, 99}, 5},
      {"U1\x81", {160, 99}, 5},
      {"U1\x01", {160, 99}, 5},
      {"TA0 t a0 U1", {160, 99}, {}},
      {"T", {160, 100}, 5},
      {"TB", {160, 100}, 5},
  });
}

TEST(DrawString, DirectionCommandsAndTheirCounts) {
  expect_pen_cases({
      {"U", {160, 99}, {}},
      {"U0", {160, 100}, {}},
      {"U-5", {160, 105}, {}},
      {"U+", {160, 99}, {}},      // a lone sign: count 1, the sign consumed
      {"U40000", {160, 99}, {}},  // beyond the signed range: count 1
      {"U -32768", {160, -32668}, {}},
      {"U 70000", {160, 99}, {}},  // the digit past 65535 is consumed and ends the number...
      {"U700000", {160, 99}, 5},   // ...so the next digit stands where a command belongs
      {"U- 5", {160, 99}, 5},      // no blank after a sign: count 1, then "5" is no command
      {"D2", {160, 102}, {}},
      {"L2", {158, 100}, {}},
      {"R2", {162, 100}, {}},
      {"E2", {162, 98}, {}},
      {"F2", {162, 102}, {}},
      {"G2", {158, 102}, {}},
      {"H2", {158, 98}, {}},
      {"h-2", {162, 102}, {}},
  });
}

TEST(DrawString, MoveCommandSignRules) {
  expect_pen_cases({
      {"M+5,-3", {165, 97}, {}},
      {"M-5,3", {155, 103}, {}},
      {"M+5,+3", {165, 103}, {}},
      {"M - 5 , - 3", {155, 97}, {}},  // blanks after the signs that "M" reads
      {"M+-5,--3", {155, 103}, {}},    // the number's own sign, negated by the move's
      {"M5,-10", {5, -10}, {}},        // an absolute y may carry a sign
      {"M5,- 10", {160, 100}, 5},      // ...directly followed by its digits
      {"M+5,", {160, 100}, 5},
      {"M+5", {160, 100}, 5},
      {"M+5 3", {160, 100}, 5},
      {"M", {160, 100}, 5},
      {"M+,3", {160, 100}, 5},
      {"M40000,3", {160, 100}, 5},
      {"S8 TA45 M10,10", {10, 10}, {}},  // an absolute move ignores scale and angle
      // Offsets reach 32768 in size and targets wrap at 16 bits.
      {"M+-32768,--32768", {-32608, -32668}, {}},
      {"M32767,0 R1", {-32768, 0}, {}},
  });
}

TEST(DrawString, ScaleTruncatesTowardZero) {
  expect_pen_cases({
      {"S1 R3", {160, 100}, {}},
      {"S3 L1", {160, 100}, {}},
      {"S3 R3", {162, 100}, {}},
      {"S6 R3", {164, 100}, {}},
      {"S6 L3", {156, 100}, {}},
      {"S8 R3", {166, 100}, {}},
      {"S255 M+-32768,0", {8352, 100}, {}},  // 160 - 2088960, wrapped
  });
}

TEST(DrawString, PrefixesActOnTheNextMoveOnly) {
  expect_pen_cases({
      {"NM10,10", {160, 100}, {}},
      {"BM10,10", {10, 10}, {}},
      {"BNM10,10", {160, 100}, {}},
      {"NBM10,10", {160, 100}, {}},
      {"N ;, M10,10", {160, 100}, {}},  // kept across blanks, commas and semicolons
      {"NU5 U5", {160, 95}, {}},        // cleared by the move it acted on
      {"NC1 M10,10", {10, 10}, {}},     // and by every other command
      {"NS4 M10,10", {10, 10}, {}},
      {"NA0 M10,10", {10, 10}, {}},
      {"NTA0 M10,10", {10, 10}, {}},
      {"NP1,1 M10,10", {10, 10}, {}},
      {"NB", {160, 100}, {}},
  });
}

TEST(DrawString, RotationUsesTheAspectAndRoundsHalvesToEven) {
  // Angle 90: "R" goes up shortened by the aspect, "U" goes left lengthened by it.
  expect_pen_cases({
      {"A1 R10", {160, 92}, {}},
      {"A1 R10 U10", {148, 92}, {}},
      {"A1 R10 U10 R3", {148, 90}, {}},  // 3 x 0.8333333 is 2.4999999: 2
      {"TA90 R10 U10 R3", {148, 90}, {}},
      {"A2 R10", {150, 100}, {}},
      {"A3 R10", {160, 108}, {}},
      {"TA-90 R10", {160, 108}, {}},
      {"TA360 R10", {170, 100}, {}},
      {"A1 S8 R3", {160, 96}, {}},  // rotated to (0,-2), then scaled to (0,-4)
  });
}

TEST(DrawString, PenStateCommands) {
  const struct {
    std::string commands;
    ColourNumber colour;
    std::uint16_t scale;
    std::int16_t angle;
    std::optional<RuntimeError> error;
  } cases[] = {
      {"C5", 1, 4, 0, {}},
      {"C4", 0, 4, 0, {}},
      {"c 2", 2, 4, 0, {}},
      {"C65535", 3, 4, 0, {}},
      {"C65536", 3, 4, 0, 5},
      {"C-1", 3, 4, 0, 5},
      {"C", 3, 4, 0, 5},
      {"C1 C", 1, 4, 0, 5},  // what a failing string set before stays
      {"S1", 3, 1, 0, {}},
      {"S255", 3, 255, 0, {}},
      {"S0", 3, 4, 0, 5},
      {"S256", 3, 4, 0, 5},
      {"S+8", 3, 4, 0, 5},
      {"A3", 3, 4, 270, {}},
      {"A4", 3, 4, 0, 5},
      {"TA-359", 3, 4, -359, {}},
      {"TA 45", 3, 4, 45, {}},
      {"TA45 TA360", 3, 4, 0, {}},
      {"TA45 TA-360", 3, 4, 0, {}},
      {"TA361", 3, 4, 0, 5},
      {"TA-361", 3, 4, 0, 5},
      {"TA", 3, 4, 0, 5},
      {"A1 TA10", 3, 4, 10, {}},  // the last angle given holds
      {"TA10 A1", 3, 4, 90, {}},
      {"P1", 3, 4, 0, 5},  // both colours are required
      {"P1,", 3, 4, 0, 5},
      {"P1 2", 3, 4, 0, 5},
  };
  for (const auto& c : cases) {
    PenMachine g;
    const auto e = g.run(c.commands);
    const DrawState& d = g.m.draw;
    EXPECT_TRUE(e == c.error && d.draw_colour == c.colour && d.draw_scale == c.scale &&
                d.draw_angle == c.angle)
        << quoted(c.commands) << ": error " << show(e) << " colour " << int{d.draw_colour}
        << " scale " << d.draw_scale << " angle " << d.draw_angle;
  }
}

TEST(DrawString, AngleRadiansAreA32BitRealAndAWholeTurnKeepsThem) {
  PenMachine g;
  ASSERT_EQ(g.run("TA45"), std::nullopt);
  EXPECT_EQ(g.m.draw.draw_angle_radians, static_cast<float>(std::numbers::pi * 45 / 180.0));
  ASSERT_EQ(g.run("TA-360"), std::nullopt);
  EXPECT_EQ(g.m.draw.draw_angle, 0);
  EXPECT_EQ(g.m.draw.draw_angle_radians, static_cast<float>(std::numbers::pi * 45 / 180.0));
  ASSERT_EQ(g.run("A3"), std::nullopt);
  EXPECT_EQ(g.m.draw.draw_angle_radians, static_cast<float>(std::numbers::pi * 270 / 180.0));
}

TEST(DrawString, PenStateLastsAcrossCallsAndModeSettingResetsOnlyTheColour) {
  PenMachine g;
  ASSERT_EQ(g.run("C1 S8 A1"), std::nullopt);
  ASSERT_EQ(g.run("R3"), std::nullopt);
  EXPECT_EQ(g.m.screen.graphics_cursor, (ScreenPoint{160, 96}));
  set_screen_mode(g.m, 1);
  EXPECT_EQ(g.m.draw.draw_colour, 3);
  EXPECT_EQ(g.m.draw.draw_scale, 8);
  EXPECT_EQ(g.m.draw.draw_angle, 90);
}

TEST(DrawString, NeedsTheGraphicsModeBeforeReadingAnything) {
  TestMachine t;
  EXPECT_EQ(error_of([&] { run_draw_string(t.m, TextValue("C1 M10,10")); }), 5);
  EXPECT_EQ(error_of([&] { run_draw_string(t.m, TextValue("")); }), 5);
  EXPECT_EQ(t.m.draw.draw_colour, 0);
  EXPECT_EQ(t.m.screen.graphics_cursor, (ScreenPoint{160, 100}));
}

TEST(DrawString, RotatedOffsetThatOverflowsLeavesErrorSixPending) {
  PenMachine g;
  ASSERT_EQ(g.run("A1 U27000"), std::nullopt);  // 27000 x 1.2 fits
  EXPECT_FALSE(g.m.errors.pending_fault);
  ASSERT_EQ(g.run("U32767"), std::nullopt);  // 32767 x 1.2 does not
  EXPECT_EQ(g.m.errors.pending_fault, 6);
}

// References: a type code and the locator that the table of variables gave.
struct VariableMachine : PenMachine {
  std::string ref(DrawVariableValue value) {
    return m.draw_variables.reference_to(m.draw_variables.add(std::move(value)));
  }
};

TEST(DrawString, NumbersFromVariables) {
  VariableMachine g;
  const PenCase cases[] = {
      {"U=" + g.ref(std::int16_t{5}), {160, 95}, {}},
      {"U= " + g.ref(std::int32_t{-5}), {160, 105}, {}},
      {"U=" + g.ref(2.5), {160, 98}, {}},  // halves to even
      {"U=" + g.ref(3.5), {160, 96}, {}},
      {"U=" + g.ref(-2.5F), {160, 102}, {}},
      {"M=" + g.ref(std::int16_t{10}) + ",=" + g.ref(20.0), {10, 20}, {}},
      {"M-=" + g.ref(std::int16_t{10}) + ",-=" + g.ref(20.0), {150, 80}, {}},
      // Out of range or of the wrong kind: the count is 1 and the whole reference is read.
      {"U=" + g.ref(std::int16_t{-32768}) + "R1", {161, 99}, {}},
      {"U=" + g.ref(std::int32_t{32768}) + "R1", {161, 99}, {}},
      {"U=" + g.ref(32767.25) + "R1", {161, 99}, {}},
      {"U=" + g.ref(std::nan("")) + "R1", {161, 99}, {}},
      {"U=" + g.ref(TextValue("U")) + "R1", {161, 99}, {}},
      {"U=" + variable_reference(5, 0) + "R1", {161, 99}, {}},
      {"U=" + variable_reference(2, 9999) + "R1", {161, 99}, {}},  // no such variable
      {"U=" + variable_reference(1, 0) + "R1", {161, 99}, {}},     // variable 0 is a 16-bit one
      // Fewer than 5 characters after "=": no number, and they are read as commands.
      {"U=R1", {161, 99}, {}},
      {"M=" + variable_reference(5, 0) + ",0", {160, 100}, 5},  // a required number
  };
  for (const PenCase& c : cases) expect_pen_case(g, c);
  // Unsigned numbers take 0 to 65535 from a variable.
  g.run("C=" + g.ref(std::int32_t{65534}));
  EXPECT_EQ(g.m.draw.draw_colour, 2);
  EXPECT_EQ(g.run("C=" + g.ref(-0.25)), 5);  // a real is compared before it is made whole
  EXPECT_EQ(g.run("C=" + g.ref(std::int32_t{65536})), 5);
  // The value the variable has when the string runs counts.
  const std::uint32_t scale = g.m.draw_variables.add(std::int16_t{2});
  const std::string set_scale = "S=" + g.m.draw_variables.reference_to(scale);
  g.m.draw_variables.set(scale, std::int16_t{7});
  g.run(set_scale);
  EXPECT_EQ(g.m.draw.draw_scale, 7);
}

TEST(DrawString, RunningVariableStrings) {
  VariableMachine g;
  const std::string up5 = g.ref(TextValue("U5"));
  const std::string no_move = g.ref(TextValue("C1 N"));
  const std::string empty = g.ref(TextValue(""));
  const std::string fails = g.ref(TextValue("U1 Z"));
  const std::string nested = g.ref(TextValue("L1 X" + up5 + " L1"));
  const std::string digit = g.ref(TextValue("U"));
  const PenCase cases[] = {
      {"X" + up5 + "R1", {161, 95}, {}},
      {"x \t" + up5 + "X" + up5, {160, 90}, {}},
      {"X" + nested + "R5", {163, 95}, {}},
      {"X" + no_move + "M10,10", {160, 100}, {}},  // a prefix at the end of a string carries on
      {"NX" + empty + "M10,10", {10, 10}, {}},     // "X" clears the prefixes
      {"X" + empty, {160, 100}, {}},
      {"X" + digit + "5", {160, 99}, 5},  // an argument never reaches into the string that waits
      {"X" + fails + "R5", {160, 99}, 5},
      {"X", {160, 100}, 5},
      {"X" + up5.substr(0, 4), {160, 100}, 5},
      {"X" + g.ref(std::int16_t{1}), {160, 100}, 5},  // not a text
      {"X" + variable_reference(3, 9999), {160, 100}, 5},
  };
  for (const PenCase& c : cases) expect_pen_case(g, c);
}

TEST(DrawString, NestedStringsAreBounded) {
  VariableMachine g;
  // A string that runs itself: 64 strings may wait, the 65th "X" is malformed.
  const std::uint32_t self = g.m.draw_variables.add(TextValue(""));
  g.m.draw_variables.set(self, TextValue("U1 X" + g.m.draw_variables.reference_to(self)));
  EXPECT_EQ(g.run("X" + g.m.draw_variables.reference_to(self)), 5);
  EXPECT_EQ(g.m.screen.graphics_cursor, (ScreenPoint{160, 100 - 64}));

  // Strings run in one call hold at most 262,144 characters together: eight of the longest.
  g.m.screen.graphics_cursor = {160, 100};
  const std::string longest = g.ref(TextValue(std::string(TextValue::max_length, ' ')));
  std::string eight;
  for (int i = 0; i < 8; ++i) eight += "X" + longest;
  EXPECT_EQ(g.run(eight + "U1 X" + g.ref(TextValue("")) + "U1"), std::nullopt);
  EXPECT_EQ(g.run(eight + "U1 X" + longest + "U1"), 5);
  EXPECT_EQ(g.m.screen.graphics_cursor, (ScreenPoint{160, 97}));
}

}  // namespace
}  // namespace toerma
