// The two sample demonstrations as the build packs them into its folder, started by the title
// program as a new user does: C or E, then keys through every scene to the end or to the other
// demonstration.
#include <gtest/gtest.h>

#include <filesystem>

#include "services/run_system.h"
#include "support/machine_fixture.h"
#include "title/title_program.h"

namespace toerma {
namespace {

struct UserRun {
  explicit UserRun(const std::string& keys) : t(settings()) {
    t.headless.keyboard.type(keys);
    exit_code = run_system(t.m, std::make_shared<TitleProgram>());
  }
  static PosixSystem::Settings settings() {
    PosixSystem::Settings s;
    s.directory = TOERMA_BINARY_DIR;
    s.environment = std::vector<std::string>{};
    return s;
  }
  testing::TestMachine t;
  std::optional<int> exit_code;
};

// Each demonstration waits six times before its last screen: once in each of its first three
// scenes and three times in its fourth.
const std::string through_the_scenes = "xxxxxx";

TEST(SamplePrograms, AreInTheBuildFolder) {
  for (const char* name : {"TOERMA.CGA", "TOERMA.EGA"}) {
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(TOERMA_BINARY_DIR) / name)) << name;
  }
}

TEST(SamplePrograms, RunThroughEveryScreenWithoutAnError) {
  struct Case {
    const char* name;
    std::string keys;
    std::optional<int> exit_code;  // nothing: still waiting for a key at the end of the keys
  };
  const Case cases[] = {
      {"EGA to its end, then Q", "e" + through_the_scenes + "q", 0},
      {"CGA to its end, then Q", "c" + through_the_scenes + "q", 0},
      {"Q at the first wait", "eq", 0},
      {"EGA starts CGA, which starts EGA", "ec" + through_the_scenes + "e" + "q", 0},
      {"CGA starts EGA at once", "CE" + through_the_scenes + "Q", 0},
      {"EGA again from its last screen", "e" + through_the_scenes + "e" + through_the_scenes + "q",
       0},
      {"CGA again from its last screen", "c" + through_the_scenes + "c", std::nullopt},
      {"other keys on the last screen wait on", "e" + through_the_scenes + "xyz", std::nullopt},
  };
  for (const Case& c : cases) {
    UserRun run(c.keys);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.name;
    EXPECT_TRUE(run.t.headless.display.reports.empty())
        << c.name << ": "
        << (run.t.headless.display.reports.empty() ? "" : run.t.headless.display.reports[0]);
    EXPECT_TRUE(run.t.headless.keyboard.keys.empty()) << c.name;
  }
}

TEST(SamplePrograms, StartOnTopOfTheTitlePicture) {
  UserRun title("");
  for (const char* key : {"c", "e"}) {
    UserRun started(key);
    ASSERT_EQ(started.exit_code, std::nullopt) << key;  // waiting at its first screen
    EXPECT_TRUE(started.t.headless.display.reports.empty()) << key;
    const FramePixels& before = title.t.m.screen.frame;
    const FramePixels& after = started.t.m.screen.frame;
    EXPECT_FALSE(before == after) << key << ": drew nothing";
    // The credit band at the top stays as the title program drew it.
    for (int y = 12; y <= 26; ++y) {
      for (int x = 8; x <= 312; ++x) {
        const std::size_t i = static_cast<std::size_t>(y * frame_width + x);
        ASSERT_EQ(after[i], before[i]) << key << ": pixel (" << x << "," << y << ")";
      }
    }
    EXPECT_EQ(started.t.m.screen.palette, title.t.m.screen.palette) << key;
  }
}

}  // namespace
}  // namespace toerma
