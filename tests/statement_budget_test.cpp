// The statement budget that fuzzing and tests give a run: a program that loops forever with
// jump stops when it is spent, one that ends first runs as it would without it.
#include <gtest/gtest.h>

#include "services/run_loaded_program.h"
#include "services/statement_program.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::TestMachine;

TEST(StatementBudget, StopsAnEndlessLoopAndNothingElse) {
  {
    TestMachine t;
    t.m.statement_budget = 1000;
    EXPECT_THROW(run_loaded_program(t.m, read_program_text("again:\nclear_screen\njump again\n")),
                 StatementBudgetSpent);
    EXPECT_EQ(t.m.statement_budget, 0U);
  }
  {
    TestMachine t;
    t.m.statement_budget = 3;
    EXPECT_EQ(run_loaded_program(t.m, read_program_text("set_screen_mode 1\nclear_screen\n")), 0);
    EXPECT_EQ(t.m.statement_budget, 1U);
  }
}

// A host that is asked to end the program (its window closed, a signal) while the program
// computes without reading keys: the program ends as at a key wait, exit code 0, within the
// statements the host needs to notice.
TEST(StatementBudget, AComputingLoopEndsWhenTheHostIsAskedToEndIt) {
  struct EndingKeyboard : Keyboard {
    int asked = 0;
    bool end_requested() override { return ++asked >= 500; }
  };
  HeadlessHost headless;
  EndingKeyboard keyboard;
  Host host{headless.display, keyboard, headless.system, headless.sound};
  Machine m(host);
  m.statement_budget = 100000;
  EXPECT_EQ(run_loaded_program(m, read_program_text("set_screen_mode 1\nx:\njump x\n")), 0);
  EXPECT_EQ(keyboard.asked, 500);
  EXPECT_FALSE(headless.display.in_graphics) << "the display went back as at the program's end";
}

}  // namespace
}  // namespace toerma
