// The run-time error report and pending arithmetic faults.
#include <gtest/gtest.h>

#include "services/program_services.h"
#include "support/machine_fixture.h"

namespace toerma {
namespace {

// The location is part of the text for 5, 53 and 255 and is left out for 256 and 258, even though
// a program counter is passed with them. Each text ends in a space, and two spaces stand before
// "at".
TEST(Report, TextIsWrittenByteForByte) {
  EXPECT_EQ(runtime_error_report(53, 1737), "Error 53  at pgm-ctr: 1737 ");
  EXPECT_EQ(runtime_error_report(5, 0), "Error 5  at pgm-ctr: 0 ");
  EXPECT_EQ(runtime_error_report(255, 65535), "Error 255  at pgm-ctr: 65535 ");
  EXPECT_EQ(runtime_error_report(256, 1737), "Error 256 ");
  EXPECT_EQ(runtime_error_report(258, 1762), "Error 258 ");
}

TEST(Report, APendingFaultReplacesTheNumberAndTheProcessEndsWithZero) {
  testing::TestMachine t;
  t.m.errors.program_counter = 40;
  t.m.errors.record_fault(error::overflow);
  t.m.errors.record_fault(error::division_by_zero);  // the first recorded stays
  try {
    // The number passed here is not the one reported: the overflow recorded first wins, which
    // gives the 6 expected below, and the later division by zero would have given 11.
    report_runtime_error(t.m, error::fill_overflow);
    FAIL() << "report returned";
  } catch (const ProgramEnded& e) {
    EXPECT_EQ(e.exit_code, 0);
  }
  ASSERT_EQ(t.headless.display.reports.size(), 1U);
  EXPECT_EQ(t.headless.display.reports[0], "Error 6  at pgm-ctr: 40 ");
  // Reporting uses the fault up, so it cannot replace the number of another report.
  EXPECT_FALSE(t.m.errors.pending_fault);
  // In the text mode the report goes to the text screen, after a carriage return.
  EXPECT_EQ(t.headless.display.text_screen, "\rError 6  at pgm-ctr: 40 ");
}

TEST(Report, CheckPendingErrorReturnsWhenNothingIsPending) {
  testing::TestMachine t;
  EXPECT_NO_THROW(check_pending_error(t.m));
  t.m.errors.record_fault(error::division_by_zero);
  EXPECT_THROW(check_pending_error(t.m), ProgramEnded);
  // This test sets no program counter, hence the 0.
  EXPECT_EQ(t.headless.display.reports.at(0), "Error 11  at pgm-ctr: 0 ");
}

TEST(EndProgram, LeavesTheDisplayAloneWhenAlreadyInTheStartUpMode) {
  testing::TestMachine t;
  EXPECT_THROW(end_program(t.m), ProgramEnded);
  EXPECT_FALSE(t.headless.display.last_graphics_frame.has_value());
  EXPECT_EQ(t.headless.sound.silenced, 1);
}

}  // namespace
}  // namespace toerma
