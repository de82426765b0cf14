// The interpreter of statements: each statement does what a direct call of its service with
// the arguments written does; text variables, labels and jumps; program counters in reports;
// the end of the code; the text store room of the program's constants.
#include "services/statement_program.h"

#include <gtest/gtest.h>

#include <functional>

#include "graphics/draw_string.h"
#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "services/print.h"
#include "services/program_services.h"
#include "services/run_loaded_program.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::TestMachine;

// What a service call leaves behind, described; the first difference between two machines.
std::string state_mismatch(const Machine& a, const Machine& b) {
  // The order of the checks decides what is reported: a wrong pixel hides a wrong cursor behind
  // it. The first machine is the one under test and the second the model, as the words "is" and
  // "want" in the pixel message assume.
  const ScreenState& s = a.screen;
  const ScreenState& t = b.screen;
  // The frame is stored row by row, so the remainder gives x and the quotient y: with a width of
  // 320, index 325 would be pixel (5,1). The loop takes its length from the first frame and relies
  // on the second being as long.
  for (std::size_t i = 0; i < s.frame.size(); ++i) {
    if (s.frame[i] != t.frame[i]) {
      return "pixel (" + std::to_string(i % frame_width) + "," + std::to_string(i / frame_width) +
             ") is " + std::to_string(s.frame[i]) + ", want " + std::to_string(t.frame[i]);
    }
  }
  if (s.graphics_cursor != t.graphics_cursor) return "graphics cursor";
  if (s.text_cursor != t.text_cursor) return "text cursor";
  if (s.palette != t.palette) return "palette";
  if (s.mode != t.mode || s.colour_switch != t.colour_switch) return "mode";
  if (s.default_colour != t.default_colour || s.text_colour != t.text_colour) return "colours";
  if (a.draw.draw_colour != b.draw.draw_colour || a.draw.draw_scale != b.draw.draw_scale ||
      a.draw.draw_angle != b.draw.draw_angle) {
    return "draw state";
  }
  // A fault may wait without a report, so two machines with equal pictures can still differ here.
  if (a.errors.pending_fault != b.errors.pending_fault) return "pending fault";
  return "";
}

TEST(StatementProgram, EachStatementCallsItsServiceWithTheArgumentsWritten) {
  struct Case {
    std::string statements;
    std::function<void(Machine&)> direct;
  };
  // The mask tells which optional arguments follow. For draw_line 0x40 brings the start point,
  // 0x08 the colour and 0x01 the style: 59 has all three bits and takes six arguments, 00 has none
  // and takes only the end point. The direct calls pass 0 for what is left out. Statements without
  // a mask mark an omitted argument with "-" or leave it off the end, and the direct call then
  // passes an empty optional, not 0.
  const Case cases[] = {
      {"set_colours 4 0 2", [](Machine& m) { set_colours(m, 4, 0, 2); }},
      {"set_colours - 0", [](Machine& m) { set_colours(m, {}, 0); }},
      {"set_screen_mode 1 0", [](Machine& m) { set_screen_mode(m, 1, 0); }},
      {"set_screen_mode", [](Machine& m) { set_screen_mode(m, {}); }},
      {"draw_line 4E 10 20 100 80 2",
       [](Machine& m) { draw_line(m, 0x4E, 10, 20, 100, 80, 2, 0); }},
      {"draw_line 4C 319 199 -5 -5 1",
       [](Machine& m) { draw_line(m, 0x4C, 319, 199, -5, -5, 1, 0); }},
      {"draw_line 59 10.5 20 -30 40 1 0xAAAA",
       [](Machine& m) { draw_line(m, 0x59, 10.5F, 20, -30, 40, 1, 0xAAAA); }},
      {"draw_line 00 300 150", [](Machine& m) { draw_line(m, 0, 0, 0, 300, 150, 0, 0); }},
      {"draw_line 40 0.1 0.3 1e5 2",
       [](Machine& m) { draw_line(m, 0x40, 0.1F, 0.3F, 1e5, 2, 0, 0); }},
      {"draw_circle 0E 60 70 15 2 -4.71 -1.57",
       [](Machine& m) { draw_circle(m, 0x0E, 60, 70, 15, 2, -4.71F, -1.57F, 0); }},
      {"draw_circle 01 160 100 50 1.5",
       [](Machine& m) { draw_circle(m, 0x01, 160, 100, 50, 0, 0, 0, 1.5F); }},
      {"draw_circle 1F 5 5 30 3 0.1 3 0.5",
       [](Machine& m) { draw_circle(m, 0x1F, 5, 5, 30, 3, 0.1F, 3, 0.5F); }},
      {"draw_circle 04 100 100 40 1",
       [](Machine& m) { draw_circle(m, 0x04, 100, 100, 40, 0, 1, 0, 0); }},
      {"draw_line 4C 50 50 150 150 3\nfill_area 03 100 100 2 3",
       [](Machine& m) {
         // The case takes two statements so that the fill meets a drawn picture: its start 100,100
         // lies midway between the corners 50,50 and 150,150.
         draw_line(m, 0x4C, 50, 50, 150, 150, 3, 0);
         fill_area(m, 0x03, 100, 100, 2, 3);
       }},
      {"fill_area 02 0 0 1", [](Machine& m) { fill_area(m, 0x02, 0, 0, 1, 0); }},
      {"fill_area 04 -10 7", [](Machine& m) { fill_area(m, 0x04, -10, 7, 0, 0); }},
      {"run_draw_string \"C1 BM10,10 R50 D50 L50 U50 BM20,20 P2,1 TA30 S6 R20\"",
       [](Machine& m) {
         run_draw_string(
             m, TextValue(std::string("C1 BM10,10 R50 D50 L50 U50 BM20,20 P2,1 TA30 S6 R20")));
       }},
      {"locate_text 5 7\nprint_text \"Grüße\tä\"\nprint_newline",
       [](Machine& m) {
         locate_text(m, 5, 7);
         // The program text is UTF-8 and the service takes code page 437, where ü is 81, ß is E1
         // and ä is 84. The literal is split before the e, which would otherwise be read as a
         // further digit of \xE1.
         print_text(m, TextValue(std::string("Gr\x81\xE1"
                                             "e\t\x84")));
         print_newline(m);
       }},
      {"locate_text - 30\nprint_text \"x\"",
       [](Machine& m) {
         locate_text(m, {}, 30);
         print_text(m, TextValue(std::string("x")));
       }},
      {"draw_line 4E 0 0 319 199 1\nclear_screen",
       [](Machine& m) {
         // Something must be drawn first, or a clear_screen that did nothing would pass as well.
         draw_line(m, 0x4E, 0, 0, 319, 199, 1, 0);
         clear_screen(m);
       }},
  };
  for (const Case& c : cases) {
    TestMachine run;
    // The program waits for a key at its end, so the state stays as the statements left it.
    const auto program =
        read_program_text("set_screen_mode 1\n" + c.statements + "\nread_keys k 1\n");
    // No key was typed, so the closing read_keys keeps waiting and there is no exit code. A number
    // here would mean that the program had ended and its state could no longer be compared.
    EXPECT_EQ(run_loaded_program(run.m, program), std::nullopt) << c.statements;
    EXPECT_TRUE(run.headless.display.reports.empty()) << c.statements;

    // The second machine is brought to the same starting point by hand, with begin_program and
    // screen mode 1, before the service is called. Without these steps a difference could come
    // from the start and not from the statement.
    TestMachine direct;
    begin_program(direct.m);
    set_screen_mode(direct.m, 1);
    c.direct(direct.m);
    EXPECT_EQ(state_mismatch(run.m, direct.m), "") << c.statements;
  }
}

// The counter of the statement that starts with these characters.
std::uint16_t counter_of(const std::string& text, const std::string& statement) {
  // Finds the first match, so the text given must be long enough to be unique: "locate_text" alone
  // would give 81 in branches for both of its locate_text statements, while "locate_text 26" gives
  // 104. The offset equals the counter because these texts are plain ASCII, one byte a character.
  // A statement that is not in the text would come out as 65535.
  return static_cast<std::uint16_t>(text.find(statement));
}

TEST(StatementProgram, VariablesLabelsAndJumpsWithTheCountersOfFailingStatements) {
  // Each path ends in a different failing statement, so the counter in the report tells which one
  // was taken. Keys a and b become "AB", the copy matches and the jump leads to the statement at
  // 104; a and x become "AX" and fall through to the one at 81.
  const std::string branches =
      "read_keys k 2\n"
      "to_upper_case k\n"
      "assign_text copy k\n"
      "jump_if_equal copy \"AB\" matched\n"
      "locate_text 0\n"
      "matched:\n"
      "locate_text 26 # fails here when the keys were a and b\n";
  // The first jump must be taken for the run to get past locate_text 0, whose failure would be
  // reported with another counter. The loop then reads one key at a time until q, and the negative
  // count at the end fails on purpose to give a report.
  const std::string loop =
      "jump_if_equal v \"\" top  # variables begin empty\n"
      "locate_text 0\n"
      "top:\n"
      "  read_keys k 1\n"
      "  jump_if_equal k \"q\" done\n"
      "  jump top\n"
      "done:\n"
      "set_screen_mode 1\n"
      "read_keys k -1\n";
  struct Case {
    const char* name;
    // A reference to branches or loop above, which live until the test ends.
    const std::string& text;
    std::string keys;
    std::string report;  // empty: none
    std::size_t keys_left;
  };
  const Case cases[] = {
      {"keys a b", branches, "abz", runtime_error_report(5, counter_of(branches, "locate_text 26")),
       1},
      {"keys a x", branches, "ax", runtime_error_report(5, counter_of(branches, "locate_text 0")),
       0},
      {"loop to q", loop, "xyzq", runtime_error_report(5, counter_of(loop, "read_keys k -1")), 0},
      {"loop to q, rest typed ahead", loop, "qab",
       runtime_error_report(5, counter_of(loop, "read_keys k -1")), 2},
  };
  for (const Case& c : cases) {
    TestMachine t;
    t.headless.keyboard.type(c.keys);
    // A run that ends with an error report also returns 0, so the report has to be checked
    // separately.
    EXPECT_EQ(run_loaded_program(t.m, read_program_text(c.text)), 0) << c.name;
    const auto& reports = t.headless.display.reports;
    if (c.report.empty()) {
      EXPECT_TRUE(reports.empty()) << c.name;
    } else {
      // Must stop the test when it fails, since the next line reads the first report.
      ASSERT_EQ(reports.size(), 1U) << c.name;
      EXPECT_EQ(reports[0], c.report) << c.name;
    }
    EXPECT_EQ(t.headless.keyboard.keys.size(), c.keys_left) << c.name;
  }
}

TEST(StatementProgram, ReachingTheEndOfTheCodeEndsTheProgram) {
  TestMachine t;
  t.headless.keyboard.type("k");
  EXPECT_EQ(run_loaded_program(t.m, read_program_text("set_screen_mode 1\nprint_text \"x\"\n")), 0);
  EXPECT_TRUE(t.headless.display.reports.empty());
  // The display has left graphics by the time the run returns, so the picture can only be checked
  // through the last frame kept.
  EXPECT_FALSE(t.headless.display.in_graphics);
  EXPECT_TRUE(t.headless.display.last_graphics_frame.has_value());
  EXPECT_EQ(t.headless.keyboard.keys.size(), 1U);  // nothing read
  // And an empty code ends at once.
  EXPECT_EQ(run_loaded_program(t.m, read_program_text("")), 0);
}

TEST(StatementProgram, ItsConstantsTakeTheirCharactersPlus24BytesOfTheTextStore) {
  TestMachine t;
  const auto program = read_program_text(
      "set_screen_mode 1\n"
      "print_text \"abc\"\n"
      "run_draw_string \"\"\n"
      "jump_if_equal k \"Q\" end\n"
      "read_keys k 1\n"
      "end:\n");
  // The characters are those of "abc", the empty string and "Q". The variable k and the label end
  // add nothing.
  EXPECT_EQ(program->constant_bytes(), 3 + 0 + 1 + 24U);
  EXPECT_EQ(run_loaded_program(t.m, program), std::nullopt);  // waits in read_keys
  // Measured while the program still waits: k is empty and no key has been stored in it, so the 28
  // bytes are the constants alone.
  EXPECT_EQ(t.m.texts.bytes_used(), 28U);
}

}  // namespace
}  // namespace toerma
