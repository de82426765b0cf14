// Every form of the open rows' pass that the processor takes against the pass's rule written
// with single pixels: the rows taken and every pixel of the frame.
#include "graphics/open_rows.h"

#include <gtest/gtest.h>

#include "support/open_rows_cases.h"

namespace toerma {
namespace {

TEST(OpenRows, EachFormTakesAndPaintsTheRowsThePixelRuleDoes) {
  const struct {
    RowsForm form;
    const char* name;
  } forms[] = {{RowsForm::groups_of_16, "groups of 16"},
               {RowsForm::groups_of_32, "groups of 32"},
               {RowsForm::groups_of_64, "groups of 64"}};
  for (const auto& f : forms) {
    if (!rows_form_available(f.form)) continue;
    const RowsForm before = use_rows_form(f.form);
    testing::check_open_rows(f.name, 6401, 4000, [](ScreenState& s, const testing::OpenRows& c) {
      return paint_open_rows(s, c.y, c.step, c.left, c.right, c.rows, c.walled_left, c.walled_right,
                             c.paint, c.border);
    });
    use_rows_form(before);
  }
}

}  // namespace
}  // namespace toerma
