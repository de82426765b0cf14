// Warnings about accepted texts: a malformed draw-command string is blamed on the command that
// the run stops at, and the slips of masks, angles and text positions are named at their column.
#include "services/program_warnings.h"

#include <gtest/gtest.h>

#include <string>

#include "graphics/draw_commands.h"
#include "services/program_text.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::PenMachine;

// The run and the check read a string alike: where the run stops with error 5, the check puts
// its fault; what the run drew before stays (draw_string_test), what it blames is the same.
TEST(DrawCommandReader, BlamesTheCommandTheRunStopsAt) {
  struct Case {
    const char* commands;
    const char* blamed;
  };
  const Case cases[] = {
      {"C3 BM10,10 Q5", "Q5"},
      {"R 2 0 U1", "R 2 0"},
      {"r5-5", "r5-5"},
      {"U1;M10", "M10"},
      {"M10,", "M10"},
      {"P2;R1", "P2"},
      {"BM1,1 TA361", "TA361"},
      {"S256", "S256"},
      {"A4", "A4"},
      {"t5", "t5"},
      {"X", "X"},
      {"C=\x02\x01\x00\x00\x00", "C=\x02\x01"},
      {"NU5 C70000 R1", "C70000"},
  };
  for (const Case& c : cases) {
    PenMachine g;
    EXPECT_EQ(g.run(c.commands), error::illegal_call) << c.commands;
    ASSERT_TRUE(g.m.errors.malformed_draw_command) << c.commands;
    const auto& run = *g.m.errors.malformed_draw_command;

    const DrawVariables none;
    DrawCommandReader reader(c.commands, none);
    DrawRead read;
    while ((read = reader.next()).status == DrawRead::read) {
    }
    ASSERT_EQ(read.status, DrawRead::malformed) << c.commands;
    EXPECT_EQ(read.place.offset, run.offset) << c.commands;
    EXPECT_EQ(std::string(c.commands).substr(run.offset, run.length), c.blamed) << c.commands;
  }
}

TEST(DrawCommandReader, AWellFormedStringBlamesNothing) {
  PenMachine g;
  EXPECT_EQ(g.run("C3 BM10,10 R5"), std::nullopt);
  g.m.errors.malformed_draw_command = ErrorState::DrawCommandSpan{1, 1};
  EXPECT_EQ(g.run("U5"), std::nullopt);
  EXPECT_FALSE(g.m.errors.malformed_draw_command) << "each call starts afresh";
}

std::vector<ProgramWarning> warnings_of(const std::string& text) {
  const std::string code = encode_program_text(text);
  return program_warnings(code, parse_statements(code));
}

// A named table: the statement, and the column and the start of the warning it draws (an empty
// message: none).
TEST(ProgramWarnings, NameTheSlipsWhereTheyAre) {
  struct Case {
    const char* name;
    const char* statement;
    int column;
    const char* message;
  };
  const Case cases[] = {
      {"box with the corners on one row", "draw_line 4D 10 80 100 80 3 0xF0F0", 11,
       "mask 4D draws a box, and its corners lie on one row"},
      {"relative box one column wide", "draw_line 14 0 40", 11,
       "mask 14 draws a box, and its corners lie on one column"},
      {"filled box on one row", "draw_line 46 5 9 50 9", 11, "mask 46 draws a box"},
      {"box of a single point", "draw_line 44 5 5 5 5", 0, ""},
      {"box from a relative first point", "draw_line 64 5 5 5 9", 0, ""},
      {"a real box", "draw_line 44 5 5 50 90", 0, ""},
      {"a dashed box outline", "draw_line 45 5 5 50 90 0xAAAA", 0, ""},
      {"bit 20 alone", "draw_line 28 5 5 1", 11, "mask 28: bit 20"},
      {"bit 80", "draw_line 88 5 5 1", 11, "mask 88: bit 80 means nothing to draw_line"},
      {"circle bit 40", "draw_circle 40 5 5 9", 13, "mask 40: bit 40 means nothing to draw_circle"},
      {"start angle alone", "draw_circle 04 5 5 9 1", 13, "mask 04: a start angle without"},
      {"degrees", "draw_circle 06 5 5 9 0 90", 24, "end angle 90 is beyond 2π"},
      {"negative degrees", "draw_circle 06 5 5 9 -45 1", 22, "start angle -45 is beyond 2π"},
      {"a whole turn", "draw_circle 06 5 5 9 -6.2832 6.2832", 0, ""},
      {"fill bit 10", "fill_area 10 5 5", 11, "mask 10: bit 10 means nothing to fill_area"},
      {"row 0", "locate_text 0", 13, "row 0 lies outside the text grid"},
      {"column 41", "locate_text 1 41", 15, "column 41 lies outside the text grid"},
      {"the last cell", "locate_text 25 40", 0, ""},
      {"after a tab and an umlaut", "\tprint_text \"ä\" # ä\n\trun_draw_string \"ä\"", 19,
       "'ä' is not a draw command"},
      {"an escape counts as written", "run_draw_string \"\\x55\\x51\"", 22,
       "'Q' is not a draw command"},
  };
  for (const Case& c : cases) {
    const auto warnings = warnings_of(c.statement);
    if (*c.message == '\0') {
      EXPECT_TRUE(warnings.empty()) << c.name << ": " << warnings.front().message;
      continue;
    }
    ASSERT_EQ(warnings.size(), 1u) << c.name;
    const ProgramWarning& w = warnings.back();
    EXPECT_EQ(w.column, c.column) << c.name;
    EXPECT_EQ(w.message.rfind(c.message, 0), 0u) << c.name << ": " << w.message;
  }
}

}  // namespace
}  // namespace toerma
