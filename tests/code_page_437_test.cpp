// The code page 437 table: every code round-trips, characters find their codes (look-alikes only
// where asked for), UTF-8 texts become codes and back.
#include "base/code_page_437.h"

#include <gtest/gtest.h>

#include <set>

namespace toerma {
namespace {

// Checks the code page table in both directions. It first shows that the 256 pictures are all
// different, which is what lets a character lead back to a single code. The later tests separate
// two pairs of views: the strict lookup from the one that accepts look-alikes, and the picture a
// code shows from the character it stands for. The last ones convert whole UTF-8 texts to codes
// and back.
TEST(CodePage437, EveryCodeShowsItsOwnCharacter) {
  std::set<char32_t> seen;
  for (int code = 0; code < 256; ++code) {
    const char32_t c = code_page_437_unicode[static_cast<std::size_t>(code)];
    // insert reports false in second when the character was already there, so a repeated picture
    // fails at its second code.
    ASSERT_TRUE(seen.insert(c).second)
        << "code " << code << " repeats U+" << std::hex << static_cast<unsigned>(c);
    ASSERT_EQ(code_page_437_code(c), code) << "code " << code;
    ASSERT_EQ(code_page_437_code_or_look_alike(c), code) << "code " << code;
  }
}

TEST(CodePage437, CharactersGiveTheirCodes) {
  struct Case {
    char32_t unicode;
    std::optional<std::uint8_t> code;
  };
  // Several characters may share a code here: ß and β both give 225, and the house picture and the
  // control character 0x7F both give 127.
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
    EXPECT_EQ(code_page_437_code_or_look_alike(c.unicode), c.code)
        << "U+" << std::hex << static_cast<unsigned>(c.unicode);
  }
}

TEST(CodePage437, StrictLookupRefusesLookAlikes) {
  struct Case {
    char32_t unicode;
    std::optional<std::uint8_t> strict;  // the look-alike lookup gives the second code
    std::uint8_t look_alike;
  };
  // Rows come as the table's own character and then its look-alike, which the strict lookup must
  // refuse. For 0x00 the strict result is a present 0, which differs from nullopt.
  const Case cases[] = {
      {U'ß', 225, 225}, {U'β', std::nullopt, 225},   {U'µ', 230, 230}, {U'μ', std::nullopt, 230},
      {U'Ω', 234, 234}, {0x2126, std::nullopt, 234}, {U'φ', 237, 237}, {0x03D5, std::nullopt, 237},
      {U'ε', 238, 238}, {U'∈', std::nullopt, 238},   {0x00, 0, 0},     {0x7F, 127, 127},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(code_page_437_code(c.unicode), c.strict)
        << "U+" << std::hex << static_cast<unsigned>(c.unicode);
    EXPECT_EQ(code_page_437_code_or_look_alike(c.unicode), c.look_alike)
        << "U+" << std::hex << static_cast<unsigned>(c.unicode);
  }
}

TEST(CodePage437, CodesStandForAsciiOrTheUpperHalf) {
  // Below 128 a code is its ASCII character, control codes too; the pictures are only shown.
  EXPECT_EQ(code_page_437_character(1), U'\x01');
  // Code 1 has two readings: the control character above and this picture.
  EXPECT_EQ(code_page_437_unicode[1], U'☺');
  EXPECT_EQ(code_page_437_character(127), U'\x7F');
  EXPECT_EQ(code_page_437_character('A'), U'A');
  EXPECT_EQ(code_page_437_character(132), U'ä');
  EXPECT_EQ(code_page_437_character(255), U'\u00A0');
}

TEST(CodePage437, Utf8TextsGiveOneCodePerCharacter) {
  struct Case {
    std::string_view utf8;
    std::vector<std::uint8_t> codes;
  };
  // A valid character that the code page lacks gives a single 0, whatever its length, but
  // malformed input gives one 0 per byte: the emoji's four bytes give one, the surrogate's three
  // give three. The literal before "b" is split because b would otherwise be read as another hex
  // digit of \xAC.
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
    EXPECT_EQ(code_page_437_from_utf8(c.utf8), c.codes) << "text \"" << c.utf8 << "\"";
  }
  // The second argument takes the place of 0 for characters without a code.
  EXPECT_EQ(code_page_437_from_utf8("\xE2\x82\xAC", '?'), std::vector<std::uint8_t>{'?'});
}

TEST(CodePage437, CodesBecomeUtf8) {
  // Codes below 32 come out as something visible: 0 as a space and 1 as its picture, not as
  // control characters.
  const std::uint8_t codes[] = {0, 'A', 132, 219, 1};
  EXPECT_EQ(utf8_from_code_page_437(codes), " A\xC3\xA4\xE2\x96\x88\xE2\x98\xBA");
}

}  // namespace
}  // namespace toerma
