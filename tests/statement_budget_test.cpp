// The statement budget that fuzzing and tests give a run: a program that loops forever with
// jump stops when it is spent, one that ends first runs as it would without it.
#include <gtest/gtest.h>

#include "services/statement_program.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::TestMachine;

TEST(StatementBudget, StopsAnEndlessLoopAndNothingElse) {
  {
    TestMachine t;
    t.m.statement_budget = 1000;
    EXPECT_THROW(run_programs(t.m, read_program_text("again:\nclear_screen\njump again\n")),
                 StatementBudgetSpent);
    EXPECT_EQ(t.m.statement_budget, 0U);
  }
  {
    TestMachine t;
    t.m.statement_budget = 3;
    EXPECT_EQ(run_programs(t.m, read_program_text("set_screen_mode 1\nclear_screen\n")), 0);
    EXPECT_EQ(t.m.statement_budget, 1U);
  }
}

}  // namespace
}  // namespace toerma
