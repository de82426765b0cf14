// The terminal's key decoder on byte sequences: characters, control keys, escape sequences
// whole and split, a lone Escape, and malformed input.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace toerma {
namespace {

using Codes = std::vector<std::uint8_t>;

// A view, not a copy: the string must outlive the call that reads it. The length comes from the
// string, so a zero byte counts as input.
std::span<const std::uint8_t> bytes_of(const std::string& s) {
  return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

// Feeds the chunks one after the other, then says that no more input is coming.
Codes decode(const std::vector<std::string>& chunks, bool then_quiet = true) {
  // One decoder takes all the chunks, so a sequence begun in one can be finished by the next.
  KeyDecoder decoder;
  Codes codes;
  for (const std::string& chunk : chunks) decoder.feed(bytes_of(chunk), codes);
  if (then_quiet) decoder.end_of_input(codes);
  return codes;
}

// Decimal numbers keep a failed comparison readable: {0, 'q'} becomes "0 113 ".
std::string show(const Codes& codes) {
  std::string s;
  for (std::uint8_t c : codes) s += std::to_string(c) + " ";
  return s;
}

struct Case {
  const char* name;
  std::vector<std::string> chunks;
  Codes expected;
};

void check(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    EXPECT_EQ(show(decode(c.chunks)), show(c.expected)) << c.name;
  }
}

TEST(TerminalInput, CharactersAndControlKeysGiveTheirPcCodes) {
  // Ctrl+Space is built with a count because a zero byte in a plain literal would end the string
  // there. Other characters arrive as UTF-8: C3 A4 is U+00E4, which has PC code 132.
  check({
      {"ASCII letters and digits", {"qX1 ~"}, {'q', 'X', '1', ' ', '~'}},
      {"Enter is 13", {"\r"}, {13}},
      {"Tab is 9", {"\t"}, {9}},
      {"Backspace: the terminal's DEL and Ctrl+H are both 8", {"\x7f\x08"}, {8, 8}},
      {"Ctrl+A, Ctrl+C, Ctrl+Z", {"\x01\x03\x1a"}, {1, 3, 26}},
      {"Ctrl+Space is code 0", {std::string(1, '\0')}, {0}},
      {"two-byte characters", {"\xc3\xa4\xc3\x84\xc3\xa9"}, {132, 142, 130}},  // ä Ä é
      {"three-byte characters", {"\xe2\x96\x91\xe2\x82\xa7"}, {176, 158}},     // ░ ₧
      {"a look-alike: Greek beta is 225", {"\xce\xb2"}, {225}},
      {"a character the code page lacks is 0", {"\xe2\x82\xac"}, {0}},  // €
      {"four-byte character the code page lacks", {"\xf0\x9f\x98\x80x"}, {0, 'x'}},
      {"a character split over three reads", {"\xe2", "\x96", "\x91"}, {176}},
  });
}

// One code for the whole sequence also means that none of its bytes leak out as text: a decoder
// that lost its place after ESC would give 91 65 for "[A". The split cases check that a read
// boundary alone does not end a sequence.
TEST(TerminalInput, EachEscapeSequenceIsOneCodeZero) {
  check({
      {"cursor up, CSI", {"\x1b[A"}, {0}},
      {"cursor up, SS3", {"\x1bOA"}, {0}},
      {"F1, SS3", {"\x1bOP"}, {0}},
      {"F5 with a parameter", {"\x1b[15~"}, {0}},
      {"Shift+F12 with two parameters", {"\x1b[24;2~"}, {0}},
      {"Ctrl+Right with modifiers", {"\x1b[1;5C"}, {0}},
      {"SS3 with a parameter", {"\x1bO5P"}, {0}},
      {"the console's F1", {"\x1b[[A"}, {0}},
      {"Alt+x", {"\x1bx"}, {0}},
      {"Alt with a two-byte character", {"\x1b\xc3\xa4"}, {0}},
      {"two keys in one read, then a letter", {"\x1b[A\x1b[2~c"}, {0, 0, 'c'}},
      {"split after ESC", {"\x1b", "[A"}, {0}},
      {"split inside the parameters", {"\x1b[1", "5", "~q"}, {0, 'q'}},
      {"split after SS3", {"\x1bO", "B"}, {0}},
  });
}

TEST(TerminalInput, LoneEscapeIsTwentySevenOnlyOnceTheTerminalIsQuiet) {
  KeyDecoder decoder;
  Codes codes;
  // ESC may be the start of a longer sequence, so feed holds it back; only end_of_input settles it
  // as the key itself.
  decoder.feed(bytes_of("\x1b"), codes);
  EXPECT_TRUE(codes.empty());
  EXPECT_TRUE(decoder.pending());
  decoder.end_of_input(codes);
  EXPECT_EQ(show(codes), show({27}));
  EXPECT_FALSE(decoder.pending());

  // An Escape following another is not taken as an Alt combination: each gives its own 27, and the
  // third one opens the cursor key.
  check({
      {"Escape twice", {"\x1b\x1b"}, {27, 27}},
      {"Escape twice, then a cursor key", {"\x1b\x1b\x1b[B"}, {27, 27, 0}},
      {"an unfinished sequence is one code 0", {"\x1b[1;"}, {0}},
      {"an unfinished SS3 is one code 0", {"\x1bO"}, {0}},
  });
}

TEST(TerminalInput, MalformedInputGivesCodeZeroAndDecodingGoesOn) {
  // A valid beginning that breaks off costs one 0 in total (E2 96 before q), while bytes that
  // cannot continue a character cost one each (E0 80 AF gives three). The byte that cuts a
  // sequence short is still decoded itself, as the 13 after ESC [ 1 shows.
  check({
      {"a lone continuation byte", {"\x80q"}, {0, 'q'}},
      {"bytes that never occur", {"\xff\xfe\xc0\xc1"}, {0, 0, 0, 0}},
      {"overlong form of /", {"\xc0\xaf"}, {0, 0}},
      {"overlong three-byte form", {"\xe0\x80\xaf"}, {0, 0, 0}},
      {"a surrogate", {"\xed\xa0\x80"}, {0, 0, 0}},
      {"above U+10FFFF", {"\xf4\x90\x80\x80"}, {0, 0, 0, 0}},
      {"truncated by an ASCII letter", {"\xe2\x96q"}, {0, 'q'}},
      {"truncated by an Escape", {"\xc3\x1b[A"}, {0, 0}},
      {"truncated at the end of input", {"\xe2\x96"}, {0}},
      {"a control code cuts a sequence short", {"\x1b[1\rq"}, {0, 13, 'q'}},
      {"a non-ASCII byte cuts a sequence short", {"\x1b[\xc3\xa4"}, {0, 132}},
  });
}

TEST(TerminalInput, ArbitraryBytesNeverStallTheDecoder) {
  // Every pair of bytes, fed whole and byte by byte, gives the same codes; the decoder always
  // settles after end_of_input and then decodes a plain letter.
  for (int a = 0; a < 256; ++a) {
    for (int b = 0; b < 256; ++b) {
      const std::string pair = {static_cast<char>(a), static_cast<char>(b)};
      const Codes whole = decode({pair, "q"});
      const Codes split = decode({pair.substr(0, 1), pair.substr(1), "q"});
      ASSERT_EQ(show(whole), show(split)) << a << " " << b;
      // Two bytes and the q give at most one code each. The q need not appear as 113 here, since a
      // pair ending in ESC turns it into Alt+q; below, end_of_input comes first, so it must.
      ASSERT_LE(whole.size(), 3U) << a << " " << b;
      KeyDecoder decoder;
      Codes codes;
      decoder.feed(bytes_of(pair), codes);
      decoder.end_of_input(codes);
      ASSERT_FALSE(decoder.pending());
      codes.clear();
      decoder.feed(bytes_of("q"), codes);
      ASSERT_EQ(show(codes), "113 ") << a << " " << b;
    }
  }
}

}  // namespace
}  // namespace toerma
