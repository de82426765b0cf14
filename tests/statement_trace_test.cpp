// The trace of a run, line by line: every statement with its counter, line, verb and arguments
// as written, the keys it read, the fault it left pending, the error whose report ended the
// run, a launched program's statements under the next program number, and a read still
// waiting when the keys ran out.
#include "services/statement_trace.h"

#include <gtest/gtest.h>

#include <sstream>

#include "services/program_file.h"
#include "services/run_loaded_program.h"
#include "services/statement_program.h"
#include "support/machine_fixture.h"
#include "support/program_files.h"

namespace toerma {
namespace {

// Runs the text with all its keys typed ahead and returns the trace split into lines. The
// directory is where a program started by run_program is looked for.
std::vector<std::string> trace_of(const std::string& text, const std::string& keys,
                                  const std::string& directory = ".") {
  PosixSystem::Settings settings;
  settings.directory = directory;
  testing::TestMachine t(settings);
  t.headless.keyboard.type(keys);
  std::ostringstream out;
  StatementTrace trace(out);
  // The machine holds only a pointer, so the trace and the stream it writes to must live until the
  // run and finish are over.
  t.m.trace = &trace;
  const std::optional<int> exit_code = run_loaded_program(t.m, read_program_text(text));
  // No exit code means that the program still waits for a key. finish is told so, and the read
  // that got no answer is then marked as waiting.
  trace.finish(t.m, !exit_code);
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

void expect_lines(const std::vector<std::string>& got, const std::vector<std::string>& want) {
  // Runs to the longer of the two lists, so a missing or surplus line is shown as "(no line)" at
  // its place instead of being passed over.
  for (std::size_t i = 0; i < std::max(got.size(), want.size()); ++i) {
    EXPECT_EQ(i < got.size() ? got[i] : "(no line)", i < want.size() ? want[i] : "(no line)")
        << "line " << i + 1 << " of the trace";
  }
}

TEST(StatementTrace, EveryStatementWithItsArgumentsKeysFaultAndReport) {
  const std::string text =
      "set_screen_mode 1 - 0      # the mode\n"
      "draw_line 4D 1 2 3.5 1e3 -1 0xF0F0\n"
      "draw_circle 08 1 1 40000 2\n"
      "locate_text - 5\n"
      "print_text \"a\\\"ä\\x07\"\n"
      "again:\n"
      "read_keys key 1\n"
      "jump_if_equal key \"x\" again\n"
      "check_pending_error\n"
      "print_text \"never\"\n";
  // Values appear as read, not as written: 1e3 is 1000, 0xF0F0 is 61680 and "-" is null. The
  // radius 40000 leaves fault 6 pending, marked only on the line that caused it; the run goes on
  // until check_pending_error turns it into error 6, so the last print_text has no line. Key x
  // jumps back to the read at 145, key y falls through, so counters 145 and 161 appear twice. The
  // first statement's line takes 38 bytes with its comment, hence the second counter.
  expect_lines(
      trace_of(text, "xy"),
      {
          R"({"program": 1, "pc": 0, "line": 1, "verb": "set_screen_mode", "args": [1, null, 0]})",
          R"({"program": 1, "pc": 38, "line": 2, "verb": "draw_line", "args": ["4D", 1, 2, 3.5, 1000, -1, 61680]})",
          R"({"program": 1, "pc": 73, "line": 3, "verb": "draw_circle", "args": ["08", 1, 1, 40000, 2], "pending": 6})",
          R"({"program": 1, "pc": 100, "line": 4, "verb": "locate_text", "args": [null, 5]})",
          R"({"program": 1, "pc": 116, "line": 5, "verb": "print_text", "args": ["a\"ä\u0007"]})",
          R"({"program": 1, "pc": 145, "line": 7, "verb": "read_keys", "args": ["key", 1], "keys": "x"})",
          R"({"program": 1, "pc": 161, "line": 8, "verb": "jump_if_equal", "args": ["key", "x", "again"]})",
          R"({"program": 1, "pc": 145, "line": 7, "verb": "read_keys", "args": ["key", 1], "keys": "y"})",
          R"({"program": 1, "pc": 161, "line": 8, "verb": "jump_if_equal", "args": ["key", "x", "again"]})",
          R"({"program": 1, "pc": 189, "line": 9, "verb": "check_pending_error", "args": [], "error": 6})",
      });
}

TEST(StatementTrace, ALaunchedProgramCountsOnAndAWaitThatNeverEndsIsMarked) {
  testing::TempDir dir;
  // The launched program has to be a packed file on disk, while the one that starts it is read
  // straight from text.
  std::vector<std::uint8_t> file = pack_program_text("locate_text 30 1\n", PackOptions{});
  dir.write("NEXT.PRG", file);
  // The counter and the line start again in the launched program, so only the program number tells
  // the two statements at counter 0 apart. Its row 30 fails, which ends the run with error 5.
  expect_lines(
      trace_of("set_screen_mode 1\nrun_program \"NEXT.PRG\"\n", "", dir.str()),
      {
          R"({"program": 1, "pc": 0, "line": 1, "verb": "set_screen_mode", "args": [1]})",
          R"({"program": 1, "pc": 18, "line": 2, "verb": "run_program", "args": ["NEXT.PRG"]})",
          R"({"program": 2, "pc": 0, "line": 1, "verb": "locate_text", "args": [30, 1], "error": 5})",
      });
  // A count of 0 is met at once and gives an empty key text. The second read wants two keys and
  // finds one, so its line says waiting and does not show the a.
  expect_lines(
      trace_of("read_keys k 0\nread_keys k 2\n", "a"),
      {
          R"({"program": 1, "pc": 0, "line": 1, "verb": "read_keys", "args": ["k", 0], "keys": ""})",
          R"({"program": 1, "pc": 14, "line": 2, "verb": "read_keys", "args": ["k", 2], "waiting": true})",
      });
}

}  // namespace
}  // namespace toerma
