// DOS file names whatever their case: the operating system finds a file named in another case,
// lets an exact match win, and refuses a name that two files differing only in case match,
// with the error a file that cannot be read gets (access denied: error 75 at the launch).
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/posix/posix_system.h"
#include "services/program_services.h"
#include "services/run_system.h"
#include "support/machine_fixture.h"
#include "support/program_files.h"
#include "title/program_counters.h"
#include "title/title_program.h"

namespace toerma {
namespace {

using testing::TempDir;

TEST(FileNameCase, NamesMatchWhateverTheirCaseAndAnExactMatchWins) {
  struct File {
    const char* name;
    char content;  // the one byte it holds, to tell which file was opened
  };
  struct Case {
    const char* name;
    std::vector<File> files;
    const char* asked;
    char opened;       // the content read, or 0 when the open fails
    int os_error = 0;  // the error of a failed open
  };
  const Case cases[] = {
      {"lower case on disk", {{"toerma.cga", 'a'}}, "TOERMA.CGA", 'a'},
      {"mixed case on disk", {{"Toerma.Cga", 'b'}}, "TOERMA.CGA", 'b'},
      {"asked in lower case", {{"TOERMA.CGA", 'c'}}, "toerma.cga", 'c'},
      {"exact match wins",
       {{"toerma.cga", 'l'}, {"TOERMA.CGA", 'u'}, {"Toerma.cga", 'm'}},
       "TOERMA.CGA",
       'u'},
      {"two in other cases", {{"toerma.cga", 'l'}, {"Toerma.cga", 'm'}}, "TOERMA.CGA", 0, 5},
      {"directory in another case", {{"sub/Toerma.cga", 'd'}}, "SUB\\TOERMA.CGA", 'd'},
      {"directory missing", {{"toerma.cga", 'a'}}, "SUB\\TOERMA.CGA", 0, 3},
      {"longer name is no match", {{"toerma.cgax", 'a'}}, "TOERMA.CGA", 0, 2},
      {"only letters fold",
       {{"toerma_cga", 'a'}},
       "TOERMA\x7F"
       "CGA",
       0,
       2},
  };
  for (const Case& c : cases) {
    TempDir dir;
    for (const File& f : c.files) {
      std::filesystem::create_directories((dir.path() / f.name).parent_path());
      dir.write(f.name, {static_cast<std::uint8_t>(f.content)});
    }
    PosixSystem::Settings settings;
    settings.directory = dir.str();
    PosixSystem system(settings);
    const FileResult opened = system.open_read(c.asked);
    EXPECT_EQ(opened.os_error, c.os_error) << c.name;
    if (opened.os_error != 0) continue;
    std::uint8_t byte = 0;
    EXPECT_EQ(system.read(opened.handle, {&byte, 1}).count, 1U) << c.name;
    EXPECT_EQ(byte, static_cast<std::uint8_t>(c.opened)) << c.name;
    system.close(opened.handle);
  }
}

TEST(FileNameCase, TheTitleRefusesTwoFilesThatDifferOnlyInCase) {
  TempDir dir;
  const std::vector<std::uint8_t> file = testing::valid_header();
  dir.write("toerma.cga", file);
  dir.write("Toerma.Cga", file);
  PosixSystem::Settings settings;
  settings.directory = dir.str();
  settings.environment = std::vector<std::string>{};
  testing::TestMachine t(settings);
  t.headless.keyboard.type("c");
  EXPECT_EQ(run_system(t.m, std::make_shared<TitleProgram>()), 0);
  ASSERT_EQ(t.headless.display.reports.size(), 1U);
  EXPECT_EQ(t.headless.display.reports[0], runtime_error_report(75, title_pc::run_cga));
}

}  // namespace
}  // namespace toerma
