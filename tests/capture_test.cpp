// The pieces of a scripted run: keys written as text, and the state left behind as JSON.
#include <gtest/gtest.h>

#include "apps/toerma-capture/capture_state.h"
#include "platform/headless/key_script.h"
#include "services/run_system.h"
#include "support/machine_fixture.h"
#include "support/program_files.h"
#include "title/title_program.h"

namespace toerma {
namespace {

// Covers both ends of a scripted run. parse_key_script turns UTF-8 text with backslash escapes
// into code page 437 bytes, or fills in an error message and gives no result. capture_state_json
// writes the state of a headless machine, first untouched and then after a run of the title
// program, and reported_error_number picks the number out of an error report.
TEST(KeyScript, CharactersAndEscapesBecomeCodes) {
  struct Case {
    std::string text;
    std::string codes;
  };
  // The key without a character is a zero byte, so its expected string is built with a length; a
  // plain literal would end at the zero.
  const Case cases[] = {
      {"q", "q"},
      {"", ""},
      {"xC", "xC"},
      {"\xC3\xA4", "\x84"},               // a-umlaut
      {"\xC3\x96", "\x99"},               // O-umlaut
      {"\xCE\xA9", "\xEA"},               // omega
      {"\xE2\x96\x91", "\xB0"},           // light shade, three bytes
      {"\\x00q", std::string("\0q", 2)},  // a key without a character
      {"\\xff\\xFF", "\xFF\xFF"},
      {"\\x41B", "AB"},  // only two digits belong to the escape
      {"\\\\", "\\"},
      {"\\\\x41", "\\x41"},  // an escaped backslash starts no escape
      {"\r\x1b", "\r\x1b"},  // control characters are their own codes
  };
  for (const Case& c : cases) {
    std::string error;
    const auto codes = parse_key_script(c.text, &error);
    // ASSERT rather than EXPECT, because the next line dereferences the result.
    ASSERT_TRUE(codes) << c.text << ": " << error;
    EXPECT_EQ(*codes, c.codes) << c.text;
  }
}

TEST(KeyScript, RefusesBadEscapesMissingCharactersAndBrokenUtf8WithTheirPlace) {
  struct Case {
    std::string text;
    std::string message_part;
  };
  // Places count bytes from 1 and name the start of the faulty piece: in "ab\x4" the backslash is
  // byte 3, though the missing digit would be byte 6.
  const Case cases[] = {
      {"q\\", "byte 2"},
      {"\\x", "backslash"},
      {"ab\\x4", "byte 3"},
      {"\\xg0", "backslash"},
      {"\\n", "backslash"},
      {"\xE2\x82\xAC", "U+20AC"},  // the euro sign is not in the code page
      {"\xF0\x9F\x98\x80", "U+1F600"},
      {"q\xC3", "byte 2: not valid UTF-8"},  // truncated
      {"\xC0\xAF", "not valid UTF-8"},       // overlong
      {"\xED\xA0\x80", "not valid UTF-8"},   // a surrogate
      {"\x80", "not valid UTF-8"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_FALSE(parse_key_script(c.text, &error)) << c.text;
    EXPECT_NE(error.find(c.message_part), std::string::npos) << c.text << ": " << error;
  }
}

TEST(CaptureState, WritesEveryFieldWithItsNulls) {
  testing::TestMachine t;
  // The whole text is compared, so a new field, another order or changed spacing fails here. A
  // missing exit code goes with waiting_for_key true; the next test has the pair the other way
  // round.
  EXPECT_EQ(capture_state_json(t.m, t.headless.display, t.headless.system, std::nullopt),
            "{\n"
            "  \"mode\": null,\n"
            "  \"palette\": {\"background\": 0, \"palette\": 1, \"intensity\": true},\n"
            "  \"graphics_cursor\": [160, 100],\n"
            "  \"text_cursor\": [1, 1],\n"
            "  \"draw_state\": {\"colour\": 0, \"scale\": 4, \"angle\": 0},\n"
            "  \"default_colour\": 3,\n"
            "  \"text_colour\": 3,\n"
            "  \"error\": null,\n"
            "  \"pending_fault\": null,\n"
            "  \"waiting_for_key\": true,\n"
            "  \"exit_code\": null,\n"
            "  \"stdout\": \"\"\n"
            "}\n");
}

TEST(CaptureState, GivesTheReportedErrorWithItsCounterAndTheTextOfStdout) {
  testing::TempDir empty;
  PosixSystem::Settings s;
  s.directory = empty.str();
  s.environment = std::vector<std::string>{};
  testing::TestMachine t(s);
  // The key must be queued before run_system, which returns only with the exit code.
  t.headless.keyboard.type("e");
  const auto exit_code = run_system(t.m, std::make_shared<TitleProgram>());
  // Recorded after the run, so the pending fault 6 stands beside the reported error 53 and shows
  // that the two fields are separate.
  t.m.errors.record_fault(error::overflow);
  t.headless.system.write_stdout(std::vector<std::uint8_t>{'"', '\\', 0x84, 0x01, 0x7F, 'z'});
  const std::string json =
      capture_state_json(t.m, t.headless.display, t.headless.system, exit_code);
  for (const char* part :
       {"\"mode\": null,", "\"error\": {\"number\": 53, \"pc\": 1762},", "\"pending_fault\": 6,",
        "\"waiting_for_key\": false,", "\"exit_code\": 0,",
        "\"stdout\": \"\\\"\\\\\xC3\xA4\\u0001\\u007fz\"\n"}) {
    EXPECT_NE(json.find(part), std::string::npos) << part << "\nin\n" << json;
  }
}

// The number ends at the first character that is no digit, and the rest of the report is ignored.
// 258 shows that it may exceed a byte; a report without a number gives nullopt, not 0.
TEST(CaptureState, ReadsTheNumberOfAReport) {
  EXPECT_EQ(reported_error_number("Error 53  at pgm-ctr: 1762 "), 53);
  EXPECT_EQ(reported_error_number("Error 258 "), 258);
  EXPECT_EQ(reported_error_number("Error x"), std::nullopt);
  EXPECT_EQ(reported_error_number(""), std::nullopt);
}

}  // namespace
}  // namespace toerma
