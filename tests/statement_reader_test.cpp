// The statement reader: texts refused with their line and reason, arguments placed by role
// (masks included), strings with their escapes and code page 437, and program counters.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "services/program_text.h"
#include "services/statement_parser.h"
#include "services/statement_program.h"

namespace toerma {
namespace {

// Encoding comes first because the parser works on code page 437 bytes, and the limits and
// counters of the tests below are in those bytes. A text can be refused for its characters as well
// as for its statements, and both arrive as a ProgramTextError.
StatementList read(const std::string& utf8) {
  return parse_statements(encode_program_text(utf8));
}

TEST(StatementReader, RefusesABrokenTextWithItsLineAndReason) {
  struct Case {
    const char* name;
    std::string text;
    int line;
    std::string reason;  // a part of the reason
  };
  const Case cases[] = {
      {"unknown verb", "clear_screen\n\ndraw_lines 4C 1 2 3 4\n", 3, "unknown verb 'draw_lines'"},
      {"verbs are case-sensitive", "Clear_screen", 1, "unknown verb 'Clear_screen'"},
      {"a string for a verb", "\"clear_screen\"", 1, "begins with a verb"},
      {"argument to a verb without", "clear_screen 1", 1, "clear_screen: takes no arguments"},
      {"mask of one digit", "draw_line 8 1 2 3", 1, "two hexadecimal digits, not '8'"},
      {"mask missing", "fill_area", 1, "fill_area: the mask is missing"},
      {"argument whose mask bit is clear", "draw_line 08 1 2 3 4", 1,
       "mask 08 asks for x2 y2 colour: '4' is one argument too many (its mask bit is clear)"},
      {"argument missing for a set bit", "draw_circle 0E 1 2 3 1 0.5", 1,
       "mask 0E asks for x y radius colour start end: end is missing"},
      {"colour past 16 bits", "draw_line 08 1 2 32768", 1,
       "colour 32768 does not fit a signed 16-bit integer"},
      {"style past 65535", "draw_line 01 1 2 0x10000", 1, "style 0x10000 is not 0 to 65535"},
      {"negative style", "draw_line 01 1 2 -1", 1, "style -1 is not 0 to 65535"},
      {"mode past 16 bits", "set_screen_mode -32769", 1, "mode -32769 does not fit"},
      {"real with a point and no digits", "fill_area 00 1. 2", 1,
       "x must be a real number, not '1.'"},
      {"real without leading digits", "fill_area 00 .5 2", 1, "x must be a real number"},
      {"real with a bare exponent", "fill_area 00 1 2e", 1, "y must be a real number, not '2e'"},
      {"hexadecimal real", "fill_area 00 0x10 2", 1, "x must be a real number"},
      {"real beyond 64 bits", "fill_area 00 1e999 2", 1, "x '1e999' is too large for a real"},
      {"string for an integer", "locate_text \"1\"", 1, "row must be an integer, not a string"},
      {"omitted argument where none may be", "read_keys k -", 1,
       "the count must be an integer, not '-'"},
      {"integer with junk", "read_keys k 1x", 1, "the count must be an integer, not '1x'"},
      {"too many optional integers", "locate_text 1 2 3", 1, "takes at most 2 arguments, found 3"},
      {"string where a name goes", "to_upper_case \"k\"", 1, "must be a name, not a string"},
      {"bad variable name", "to_upper_case 1k", 1, "must be a name"},
      {"name where a string goes", "print_text hello", 1, "must be a string in double quotes"},
      {"missing string", "run_program", 1, "run_program: takes one string, found 0 arguments"},
      {"undefined label", "clear_screen\njump_if_equal k \"a\" there\n", 2,
       "undefined label 'there'"},
      {"label defined twice", "a:\nclear_screen\n  a:  # again\n", 3,
       "label 'a' is already defined on line 1"},
      {"label with a bad name", "9a:", 1, "'9a' is not a label name"},
      {"label not alone", "a: clear_screen", 1, "a label stands alone on its line"},
      {"string not closed", "print_text \"abc", 1, "the string is not closed on its line"},
      {"string ending in a backslash", "print_text \"abc\\", 1, "not closed"},
      {"unknown escape", "print_text \"a\\qb\"", 1, "unknown escape '\\q'"},
      {"short hexadecimal escape", "print_text \"\\x4\"", 1,
       "\\x in a string needs two hexadecimal digits"},
      {"string glued to a token", "print_text \"a\"b", 1, "a string must be followed by a space"},
      {"token glued to a string", "assign_text v\"a\"", 1, "a string must follow a space"},
      {"string too long", "print_text \"" + std::string(32768, 'a') + "\"", 1,
       "at most 32,767 bytes"},
      {"character outside code page 437", "clear_screen\nprint_text \"\xE2\x80\x94\"", 2,
       "(U+2014) is not in code page 437"},
      {"invalid UTF-8", "print_text \"\xC3\"", 1, "not valid UTF-8"},
      {"overlong UTF-8", "print_text \"\xC0\xA2\"", 1, "not valid UTF-8"},
      {"lone carriage return", "clear_screen\r clear_screen", 1,
       "unknown verb 'clear_screen\\x0D'"},
      {"code longer than 65,535 bytes", "clear_screen\n# " + std::string(70000, 'x') + "\n", 2,
       "the code is longer than 65,535 bytes"},
  };
  for (const Case& c : cases) {
    try {
      read(c.text);
      // Reached only when the text was accepted. An exception of another type is not caught here
      // and fails the test by itself.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const ProgramTextError& e) {
      // The line must match exactly, the reason only in part, so its wording around the tested
      // piece may change.
      EXPECT_EQ(e.line(), c.line) << c.name << ": " << e.what();
      EXPECT_NE(e.reason().find(c.reason), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

// However long the name, number or word a message is about, it quotes a short start of it.
TEST(StatementReader, MessagesQuoteAShortStartOfALongName) {
  // With 60,001 characters the name is huge but the whole text stays below 65,535 bytes; a longer
  // one would be refused for its length before the message under test could arise. The label case
  // cuts the name to 30,000 for the same reason, as it is written twice.
  const std::string name = "n" + std::string(60000, 'x');
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"undefined label", "jump " + name + "\n"},
      {"label defined twice", name.substr(0, 30000) + ":\n" + name.substr(0, 30000) + ":\n"},
      {"integer out of range", "set_screen_mode 1" + std::string(60000, '0') + "\n"},
      {"unknown verb", name + "\n"},
      {"bad label name", "9" + name + ":\n"},
  };
  for (const auto& c : cases) {
    try {
      read(c.text);
      ADD_FAILURE() << c.what << ": accepted";
    } catch (const ProgramTextError& e) {
      // The failure text is cut to 300 characters too, so a message that does quote the whole name
      // does not flood the output.
      EXPECT_LT(e.reason().size(), 200U) << c.what << ": " << e.reason().substr(0, 300);
      // The dots show that the name was shortened and not simply left out of the message.
      EXPECT_NE(e.reason().find("..."), std::string::npos) << c.what << ": " << e.reason();
    }
  }
}

TEST(StatementReader, PlacesArgumentsByTheirRoleAndMask) {
  const StatementList list = read(
      "draw_line 5B 1.5 -2 3 4e1 -7 0xF0F0\n"
      "draw_line 00 8 9\n"
      "draw_circle 0F 1 2 3 -1 0.5 -6.25 1.2\n"
      "draw_circle 05 1 2 3 4.71 2\n"
      "fill_area 01 10 20 -0x3\n"
      "fill_area 06 10 20 +2\n"
      "set_screen_mode - 0 - 0\n"
      "set_colours 0\n"
      "locate_text\n"
      "read_keys k -1\n");
  const auto& s = list.statements;
  // Must stop the test on a wrong count, because the lines below index up to s[9].
  ASSERT_EQ(s.size(), 10U);
  using I = std::array<std::optional<std::int32_t>, 4>;
  using R = std::array<double, 6>;
  // 5B has the bits 40, 08 and 01, for start point, colour and style. Its other bits, 10 and 02,
  // take no argument.
  EXPECT_EQ(s[0].mask, 0x5B);
  EXPECT_EQ(s[0].reals, (R{1.5, -2, 3, 40, 0, 0}));
  // The style F0F0 is 61680, more than a signed 16-bit integer holds, and must be kept as it is
  // and not turn negative.
  EXPECT_EQ(s[0].integers, (I{-7, 0xF0F0, std::nullopt, std::nullopt}));
  // Without a start point the two numbers written are the end point, so they go to places 2 and 3
  // and the first two stay 0. A reader that filled places in the order written would put 8 and 9
  // in front.
  EXPECT_EQ(s[1].reals, (R{0, 0, 8, 9, 0, 0}));
  EXPECT_EQ(s[1].integers, I{});
  // The colour -1 is written fourth but goes to the integers, so 0.5 moves up to place 3 of the
  // reals.
  EXPECT_EQ(s[2].reals, (R{1, 2, 3, 0.5, -6.25, 1.2}));
  EXPECT_EQ(s[2].integers, (I{-1, std::nullopt, std::nullopt, std::nullopt}));
  // Mask 05 has a start but no end: place 4 stays 0 and the last number, 2, still goes to place 5.
  EXPECT_EQ(s[3].reals, (R{1, 2, 3, 4.71, 0, 2}));
  // Bit 01 alone fills the second integer and leaves the first empty. The sign stands before the
  // hexadecimal prefix.
  EXPECT_EQ(s[4].integers, (I{std::nullopt, -3, std::nullopt, std::nullopt}));
  EXPECT_EQ(s[5].mask, 0x06);
  // Of the bits in 06 only 02 brings an argument; 04 adds none, so a single integer is right.
  EXPECT_EQ(s[5].integers, (I{2, std::nullopt, std::nullopt, std::nullopt}));
  // A "-" leaves its place empty, distinct from a written 0, and the numbers after it keep their
  // positions.
  EXPECT_EQ(s[6].integers, (I{std::nullopt, 0, std::nullopt, 0}));
  EXPECT_EQ(s[7].integers, (I{0, std::nullopt, std::nullopt, std::nullopt}));
  EXPECT_EQ(s[8].integers, I{});
  // The reader accepts a negative count; it fails only when the statement runs, as the loop
  // program in the interpreter's tests relies on.
  EXPECT_EQ(s[9].integers, (I{-1, std::nullopt, std::nullopt, std::nullopt}));
}

TEST(StatementReader, ReadsStringsInCodePage437WithTheirEscapes) {
  const StatementList list = read(
      "print_text \"a\\\\b\\\"c\\x00\\xffä Ö ☺ ⌂ ░\"  # a comment — with any character\n"
      "print_text \"\" # empty\n"
      "run_draw_string \"#not a comment\"\n");
  ASSERT_EQ(list.statements.size(), 3U);
  // The length 16 is given because the text contains a zero byte, at which a plain C string would
  // end. The escapes \x00 and \xff give raw bytes, while ä, Ö, ☺, ⌂ and ░ are translated to 84,
  // 99, 01, 7F and B0.
  EXPECT_EQ(list.statements[0].text.bytes(),
            std::string("a\\b\"c\0\xFF\x84 \x99 \x01 \x7F \xB0", 16));
  EXPECT_EQ(list.statements[1].text.bytes(), "");
  EXPECT_EQ(list.statements[2].text.bytes(), "#not a comment");
  // Counts the bytes a string has once its escapes are read, not the characters written: the first
  // string takes more than 16 in the text.
  EXPECT_EQ(list.constant_characters, 16U + 0 + 14);
}

TEST(StatementReader, CountsEachVerbByItsByteOffsetInTheCode) {
  // Lines end in LF or CR LF; a label, a comment, blank lines and indentation take bytes too.
  // "ä" is one byte of code, so the counters of a packed file and of its text are the same.
  const std::string text =
      "clear_screen\r\n"       // 0, 14 bytes
      "\n"                     // 14
      "start:  # ä comment\n"  // 15, 19 bytes of code
      "\tprint_text \"ä\"\n"   // 35: verb at 36
      "   jump start\n";       // 51: verb at 54
  const StatementList list = read(text);
  ASSERT_EQ(list.statements.size(), 3U);
  EXPECT_EQ(list.statements[0].counter, 0);
  // Counted in UTF-8, where each ä takes two bytes, this would be 37 and the jump below, with two
  // of them before it, 56.
  EXPECT_EQ(list.statements[1].counter, 36);
  EXPECT_EQ(list.statements[2].counter, 54);
  EXPECT_EQ(list.statements[2].line, 5);
  // A target is an index into the statements, not a byte offset. The label takes no place in the
  // list, so start is the index of the print_text after it.
  EXPECT_EQ(list.statements[2].target, 1U);
}

TEST(StatementReader, GivesVariablesOneIndexEachAndLabelsTheStatementAfterThem) {
  const StatementList list = read(
      "top:\n"
      "read_keys key 1\n"
      "assign_text copy key\n"
      "to_upper_case copy\n"
      "jump_if_equal Key \"Q\" end\n"  // names are case-sensitive: Key is not key
      "jump top\n"
      "end:\n");
  const auto& s = list.statements;
  // Indexes follow the first mention, and any statement that names a variable can add one: Key
  // appears only in a comparison and still gets index 2.
  EXPECT_EQ(list.variables, (std::vector<std::string>{"key", "copy", "Key"}));
  EXPECT_EQ(s[0].variable, 0);
  // In assign_text the first name is the variable written and the second the one read.
  EXPECT_EQ(s[1].variable, 1);
  EXPECT_EQ(s[1].source_variable, 0);
  EXPECT_EQ(s[2].variable, 1);
  EXPECT_EQ(s[3].variable, 2);
  // One past the last of the five statements, so a target may equal the size of the list and must
  // be compared with it before it is used as an index.
  EXPECT_EQ(s[3].target, 5U);  // the end of the code
  EXPECT_EQ(s[4].target, 0U);
}

TEST(NearestFloat, RoundsToTheNearest32BitRealAndPastTheLargestToInfinity) {
  constexpr float largest = std::numeric_limits<float>::max();
  constexpr float infinity = std::numeric_limits<float>::infinity();
  // The largest real is 2^128 - 2^104, so its neighbours are 2^104 apart and half of that is
  // 2^103. A quarter step above the largest rounds back to it, a half step is the tie that goes to
  // infinity. Both sums are exact in a double, so the test hits the border itself.
  const double half_ulp = std::ldexp(1.0, 103);  // half the spacing of reals near the largest
  EXPECT_EQ(nearest_float(12.4999997), 12.4999997F);
  EXPECT_EQ(nearest_float(-4.71), -4.71F);
  EXPECT_EQ(nearest_float(double{largest} + half_ulp / 2), largest);
  EXPECT_EQ(nearest_float(double{largest} + half_ulp), infinity);  // a tie goes to the even one
  EXPECT_EQ(nearest_float(-1e300), -infinity);
  // Far below the smallest 32-bit real above zero, about 1.4e-45, so the nearest one is 0.
  EXPECT_EQ(nearest_float(1e-300), 0.0F);
}

}  // namespace
}  // namespace toerma
