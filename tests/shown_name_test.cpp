// Names in messages: control characters and broken UTF-8 as \xNN, every other character as it is.
#include "base/shown_name.h"

#include <gtest/gtest.h>

namespace toerma {
namespace {

TEST(ShownName, EscapesWhatCouldDriveATerminalAndNothingElse) {
  const struct {
    const char* name;
    const char* shown;
  } cases[] = {
      {"examples/cga.stm", "examples/cga.stm"},
      {"Grüße — ☺.stm", "Grüße — ☺.stm"},
      {"a\x1b[31mb", "a\\x1b[31mb"},
      {"tab\there\nline", "tab\\x09here\\x0aline"},
      {"del\x7f", "del\\x7f"},
      {"c1 \xc2\x9b"
       "2J",
       "c1 \\xc2\\x9b2J"},  // U+009B, a terminal's one-byte escape
      {"broken \xff\xc3 end", "broken \\xff\\xc3 end"},
      {"back\\slash", "back\\slash"},
  };
  for (const auto& c : cases) EXPECT_EQ(shown_name(c.name), c.shown) << c.shown;
}

}  // namespace
}  // namespace toerma
