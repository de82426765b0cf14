// The code page 437 table: every code round-trips, typed characters find their codes, UTF-8 is
// decoded strictly.
#include "platform/headless/cp437_unicode.h"

#include <gtest/gtest.h>

#include <set>

namespace toerma {
namespace {

// Uniqueness and the round trip belong together: if two codes showed the same character,
// cp437_code could return only one of them, and the other would fail its own lookup.
TEST(Cp437Unicode, EveryCodeShowsItsOwnCharacter) {
  std::set<char32_t> seen;
  // An int counter is needed, since an 8-bit one would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const char32_t c = cp437_unicode[static_cast<std::size_t>(code)];
    ASSERT_TRUE(seen.insert(c).second)
        << "code " << code << " repeats U+" << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(cp437_code(c), code) << "code " << code;
  }
}

TEST(Cp437Unicode, CharactersGiveTheirCodes) {
  struct Case {
    char32_t unicode;
    std::optional<std::uint8_t> code;
  };
  // Lookup is many to one: ß and β both give 225, and the micro sign and Greek mu both give 230.
  // Control values keep their own number, so 0x7F and ⌂ both give 127.
  const Case cases[] = {
      {U'A', 65},           {U'~', 126},          {U'ä', 132},
      {U'Ä', 142},          {U'ü', 129},          {U'Ö', 153},
      {U'ß', 225},          {U'β', 225},          {U'µ', 230},
      {U'μ', 230},          {U'§', 21},           {U'☺', 1},
      {U'⌂', 127},          {0x7F, 127},          {0x1B, 27},
      {0x00A0, 255},        {U'é', 130},          {U'░', 176},
      {U'€', std::nullopt}, {U'ø', std::nullopt}, {0x1F600, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_code(c.unicode), c.code)
        << "U+" << std::hex << static_cast<unsigned>(c.unicode);
  }
}

TEST(Cp437Unicode, Utf8TextsGiveOneCodePerCharacter) {
  struct Case {
    std::string_view utf8;
    std::vector<std::uint8_t> codes;
  };
  // A well-formed character without a code gives one 0 however long it is (three bytes for €),
  // while the malformed sequences here give one 0 per byte, so the surrogate's three bytes give
  // three.
  const Case cases[] = {
      {"", {}},
      {"x", {'x'}},
      {"\xC3\xA4\xC3\x84", {132, 142}},  // ä Ä
      {"a\xE2\x82\xAC"
       "b",
       {'a', 0, 'b'}},              // € is not in the code page
      {"\xF0\x9F\x98\x80", {0}},    // nor is an emoji
      {"\x80z", {0, 'z'}},          // stray continuation byte
      {"\xC3", {0}},                // truncated
      {"\xC0\x81", {0, 0}},         // overlong
      {"\xED\xA0\x80", {0, 0, 0}},  // surrogate
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cp437_from_utf8(c.utf8), c.codes) << "text \"" << c.utf8 << "\"";
  }
  EXPECT_EQ(cp437_from_utf8("\xE2\x82\xAC", '?'), std::vector<std::uint8_t>{'?'});
}

TEST(Cp437Unicode, CodesBecomeUtf8) {
  // Code 0 must come out as a space, not a NUL byte.
  const std::uint8_t codes[] = {0, 'A', 132, 219, 1};
  EXPECT_EQ(utf8_from_cp437(codes), " A\xC3\xA4\xE2\x96\x88\xE2\x98\xBA");
}

}  // namespace
}  // namespace toerma
