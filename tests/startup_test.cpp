// Start-up: the environment variables and the start-up checks with their messages.
#include <gtest/gtest.h>

#include "services/environment_options.h"
#include "services/run_system.h"
#include "support/machine_fixture.h"
#include "title/title_program.h"

namespace toerma {
namespace {

TEST(Environment, MatchesExactNamesAndLooksAtTheFirstCharacterOnly) {
  struct Case {
    std::vector<std::string> env;
    std::optional<bool> choice;
  };
  // The character after the name need not be an equals sign, as "87 Y" gives true. The one after
  // that decides, in either case: Y or T for true, N or F for false. A space there, as in "87= Y",
  // gives no choice. Of two entries for one name the first counts, so 87=N before 87=Y is false.
  const Case cases[] = {
      {{"87=Y"}, true},          {{"87=yes"}, true},        {{"87=T"}, true},
      {{"87=t"}, true},          {{"87=N"}, false},         {{"87=false"}, false},
      {{"87 Y"}, true},          {{"87=Q"}, std::nullopt},  {{"87="}, std::nullopt},
      {{"87= Y"}, std::nullopt}, {{"870=Y"}, std::nullopt}, {{"X87=Y"}, std::nullopt},
      {{"87"}, std::nullopt},    {{}, std::nullopt},        {{"PATH=/bin", "87=N", "87=Y"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(environment_choice(c.env, "87"), c.choice)
        << (c.env.empty() ? std::string("(none)") : c.env.back());
  }
  // The coprocessor option has no entry here and must stay empty, which is not the same as false.
  const auto all = read_environment_options({"HERC=Y", "HINCOLOR=n", "CGASNOWCHK=T"});
  EXPECT_EQ(all.hercules, true);
  EXPECT_EQ(all.incolor, false);
  EXPECT_EQ(all.snow_check, true);
  EXPECT_EQ(all.coprocessor, std::nullopt);
}

TEST(Startup, ChecksRunInOrderAndWriteTheirMessageWithoutALineBreak) {
  struct Case {
    int major;
    std::uint32_t memory;
    std::string message;
  };
  // 66863 is one byte less than the 66864 that the next test starts with. The case with version 5
  // and no memory shows that a later version passes the first check.
  const Case cases[] = {
      {1, 600000, "Requires DOS #2.XX/3.XX"},
      {1, 1000, "Requires DOS #2.XX/3.XX"},  // the version is checked first
      {2, 66863, "Program too big to fit in memory"},
      {5, 0, "Program too big to fit in memory"},
  };
  for (const Case& c : cases) {
    PosixSystem::Settings s;
    s.version = {c.major, 0};
    s.memory = c.memory;
    s.environment = std::vector<std::string>{};
    testing::TestMachine t(s);
    t.headless.keyboard.type("q");
    // A refused start still returns 0, so only the message tells it from a good run.
    EXPECT_EQ(run_system(t.m, std::make_shared<TitleProgram>()), 0);
    EXPECT_EQ(t.headless.system.stdout_text(), c.message);
    EXPECT_EQ(t.headless.display.frames_shown, 0) << "nothing is drawn";
    // The typed q is still there, so the title program did not get to read a key.
    EXPECT_EQ(t.headless.keyboard.keys.size(), 1U);
  }
}

TEST(Startup, PassesAtTheExactMemoryNeededAndWithoutACoprocessor) {
  PosixSystem::Settings s;
  s.version = {2, 0};
  s.memory = 66864;
  s.coprocessor = false;
  s.environment = std::vector<std::string>{"87=N"};
  testing::TestMachine t(s);
  t.headless.keyboard.type("q");
  EXPECT_EQ(run_system(t.m, std::make_shared<TitleProgram>()), 0);
  EXPECT_EQ(t.headless.system.stdout_text(), "");
  EXPECT_FALSE(t.m.options.coprocessor_in_use);
  // A graphics frame proves that the title ran; the exit code and the empty output alone would
  // not.
  EXPECT_TRUE(t.headless.display.last_graphics_frame.has_value());
}

}  // namespace
}  // namespace toerma
