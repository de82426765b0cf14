// The first program of a run named by a path: a text form read at once (refused texts and
// unreadable files are the tool's errors), or a program file launched as run_program does.
#include "services/program_open.h"

#include <gtest/gtest.h>

#include "services/program_file.h"
#include "services/program_services.h"
#include "support/machine_fixture.h"
#include "support/program_files.h"
#include "title/title_program.h"

namespace toerma {
namespace {

using testing::TempDir;

std::vector<std::uint8_t> bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}

TEST(OpenProgramForRun, RefusesWhatCannotRunAtAllWithTheToolsMessage) {
  TempDir dir;
  dir.write("bad.stm", bytes_of("clear_screen\nprint_text oops\n"));
  std::filesystem::create_directory(dir.path() / "folder.stm");
  const std::pair<std::string, std::string> cases[] = {
      {"bad.stm", "bad.stm:2: print_text: the argument must be a string"},
      {"missing.stm", "cannot open"},
      {"MISSING.PRG", "cannot open"},
      {"folder.stm", "it is a directory"},
  };
  for (const auto& [name, message] : cases) {
    const std::string path = (dir.path() / name).string();
    try {
      open_program_for_run(path);
      ADD_FAILURE() << name << ": opened";
    } catch (const ProgramOpenError& e) {
      EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << name << ": " << e.what();
    }
  }
}

TEST(OpenProgramForRun, RunsATextOrAProgramFileAsALaunchWould) {
  TempDir dir;
  const std::string text = "set_screen_mode 1\nlocate_text 0\n";  // fails at its counter 18
  dir.write("demo.STM", bytes_of(text));
  dir.write("DEMO.PRG", pack_program_text(text, {}));
  auto broken = pack_program_text(text, {});
  broken[4] = 1;  // version 257
  dir.write("OLD.PRG", broken);
  dir.write("BIG.PRG", pack_program_text(text, {.flags = 0, .memory = 600000}));
  const std::pair<std::string, std::string> cases[] = {
      {"demo.STM", runtime_error_report(5, 18)},
      {"DEMO.PRG", runtime_error_report(5, 18)},
      {"OLD.PRG", runtime_error_report(205, 0)},  // the launch's own failure, at counter 0
      {"BIG.PRG", "Error 258 "},
  };
  for (const auto& [name, report] : cases) {
    testing::TestMachine t;
    EXPECT_EQ(run_system(t.m, open_program_for_run((dir.path() / name).string())), 0) << name;
    EXPECT_EQ(t.headless.display.reports, std::vector<std::string>{report}) << name;
  }
}

}  // namespace
}  // namespace toerma
