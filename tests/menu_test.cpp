// The title program's main sequence and key menu, run whole on the headless host.
#include <gtest/gtest.h>

#include <algorithm>

#include "services/run_system.h"
#include "support/machine_fixture.h"
#include "support/program_files.h"
#include "title/title_program.h"

namespace toerma {
namespace {

using testing::TempDir;
using testing::TestMachine;

// Keeps the machine alive together with the result of its run, so a test can inspect the display,
// the keyboard buffer and the reports afterwards. An empty exit_code means that run_system
// returned without one, as when the keys run out.
struct MenuRun {
  explicit MenuRun(PosixSystem::Settings s) : t(std::move(s)) {}
  TestMachine t;
  std::optional<int> exit_code;
};

// The keys are all typed before the program starts, so a run never waits for the test: it takes
// them from the buffer in order, and any it didn't take can be counted afterwards.
std::unique_ptr<MenuRun> run_menu(std::string keys, std::string dir = ".") {
  PosixSystem::Settings settings;
  settings.directory = std::move(dir);
  settings.environment = std::vector<std::string>{};
  auto run = std::make_unique<MenuRun>(settings);
  run->t.headless.keyboard.type(keys);
  run->exit_code = run_system(run->t.m, std::make_shared<TitleProgram>());
  return run;
}

TEST(Menu, ItsKeyWaitShowsTheDisplayTheMenuAsText) {
  const auto run = run_menu("");
  const TextGrid& text = run->t.headless.display.text_grid;
  std::vector<std::string> rows;
  // Text rows count from 1 up to and including text_rows; blank ones are dropped to keep the
  // failure message short.
  for (int r = 1; r <= text_rows; ++r) {
    if (!testing::text_row(text, r).empty()) rows.push_back(testing::text_row(text, r));
  }
  // An entry may stand anywhere within a row, so the layout can shift without failing the test.
  const auto holds = [&](const std::string& s) {
    return std::any_of(rows.begin(), rows.end(),
                       [&](const std::string& row) { return row.find(s) != std::string::npos; });
  };
  for (const char* entry : {"[C] = CGA", "[E] = EGA", "[Q] = DOS"}) {
    EXPECT_TRUE(holds(entry)) << entry << " in:\n" << ::testing::PrintToString(rows);
  }
}

TEST(Menu, EndsOnQInEitherCaseAfterIgnoringOtherKeys) {
  struct Case {
    const char* name;
    std::string keys;
    std::size_t keys_left;
  };
  // The string with code 0 needs its explicit length of 2: built from the bare literal it would
  // end at the zero byte and hold no keys.
  const Case cases[] = {
      {"upper Q", "Q", 0},
      {"lower q", "q", 0},
      {"ignored letters and digits", "xX1aq", 0},
      {"a-umlaut upper-cases but is no menu letter", "\x84Q", 0},
      {"code 0 of a key without a character", std::string("\0q", 2), 0},
      {"Ctrl+C is code 3", "\x03q", 0},
      {"Enter and Escape", "\r\x1bq", 0},
      {"typed ahead: q first, the rest stays in the buffer", "qxyz", 3},
  };
  for (const Case& c : cases) {
    auto run = run_menu(c.keys);
    EXPECT_EQ(run->exit_code, 0) << c.name;
    EXPECT_FALSE(run->t.headless.display.in_graphics) << c.name;
    // Together with the check before it, this shows that a graphics frame was shown and graphics
    // mode was then left.
    EXPECT_TRUE(run->t.headless.display.last_graphics_frame.has_value()) << c.name;
    EXPECT_EQ(run->t.headless.keyboard.keys.size(), c.keys_left) << c.name;
    EXPECT_TRUE(run->t.headless.display.reports.empty()) << c.name;
    EXPECT_EQ(run->t.headless.system.stdout_text(), "") << c.name;
  }
}

TEST(Menu, KeepsWaitingWhenTheKeysRunOut) {
  auto run = run_menu("xy");
  EXPECT_EQ(run->exit_code, std::nullopt);
  EXPECT_TRUE(run->t.headless.display.in_graphics);
  EXPECT_TRUE(run->t.headless.keyboard.waited_with_empty_buffer);
}

TEST(Menu, MissingProgramFileIsReportedWithTheCounterOfItsLaunch) {
  TempDir dir;
  for (auto [keys, report] : {std::pair{"c", "Error 53  at pgm-ctr: 1737 "},
                              std::pair{"e", "Error 53  at pgm-ctr: 1762 "},
                              std::pair{"xC", "Error 53  at pgm-ctr: 1737 "}}) {
    // The added "eq" would start the other launch or quit if the menu were still reading. With
    // "xC" the buffer holds "xCeq": x is ignored, C launches, and e and q remain.
    auto run = run_menu(std::string(keys) + "eq", dir.str());
    EXPECT_EQ(run->exit_code, 0) << keys;
    // Asserted rather than expected, because the next check indexes the first report.
    ASSERT_EQ(run->t.headless.display.reports.size(), 1U) << keys;
    EXPECT_EQ(run->t.headless.display.reports[0], report) << keys;
    // The other launch is not tried and the menu does not come back.
    EXPECT_EQ(run->t.headless.keyboard.keys.size(), 2U) << keys;
    EXPECT_FALSE(run->t.headless.display.in_graphics) << keys;
  }
}

}  // namespace
}  // namespace toerma
