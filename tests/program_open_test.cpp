// The first program of a run named by a path: a text form read at once (refused texts and
// unreadable files are the tool's errors), or a program file launched as run_program does.
#include "services/program_open.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "services/program_file.h"
#include "services/program_services.h"
#include "services/run_system.h"
#include "support/machine_fixture.h"
#include "support/program_files.h"
#include "title/title_program.h"

namespace toerma {
namespace {

using testing::TempDir;

std::vector<std::uint8_t> bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}

// Opening the path fails with the tool's message, which holds `message`.
void expect_refused(const std::string& path, const std::string& name, const std::string& message) {
  try {
    open_program_for_run(path);
    ADD_FAILURE() << name << ": opened";
  } catch (const ProgramOpenError& e) {
    EXPECT_NE(std::string(e.what()).find(message), std::string::npos) << name << ": " << e.what();
  }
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
    expect_refused((dir.path() / name).string(), name, message);
  }
}

// Nothing given as a program can hold the tool up or fill its memory: a text form is read
// only a little past the longest a program can have, a pipe opens without waiting for a writer,
// and a program file that is a pipe or a device is refused for what it is.
TEST(OpenProgramForRun, ReadsNoMoreThanAProgramCanBeAndWaitsOnNoPipe) {
  TempDir dir;
  const auto at = [&dir](const char* name) { return (dir.path() / name).string(); };
  std::filesystem::create_symlink("/dev/zero", at("zero.stm"));
  dir.write("sparse.stm", {});
  ASSERT_EQ(::truncate(at("sparse.stm").c_str(), off_t{1} << 32), 0);  // 4 GB, no blocks
  ASSERT_EQ(::mkfifo(at("pipe.stm").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo(at("PIPE.PRG").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", at("ZERO.PRG"));
  const std::pair<std::string, std::string> refused[] = {
      {"zero.stm", "longer than any program's text can be (262140 bytes)"},
      {"sparse.stm", "longer than any program's text can be"},
      {"PIPE.PRG", "not a regular file (a pipe or a device)"},
      {"ZERO.PRG", "not a regular file (a pipe or a device)"},
  };
  for (const auto& [name, message] : refused) expect_refused(at(name.c_str()), name, message);
  // A pipe with no writer is an empty text, read at once.
  EXPECT_EQ(read_program_text_file(at("pipe.stm")), "");
  EXPECT_THROW(read_program_text_file(at("missing.stm")), ProgramOpenError);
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
