// The shared UTF-8 decoder at the edges of each sequence length and of the ranges it refuses,
// and the encoder giving back the bytes of every character it accepts.
#include "base/utf8.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace toerma {
namespace {

std::string hex(std::string_view bytes) {
  std::string out;
  for (const char b : bytes) {
    static const char digits[] = "0123456789ABCDEF";
    out += digits[static_cast<unsigned char>(b) >> 4];
    out += digits[static_cast<unsigned char>(b) & 15];
    out += ' ';
  }
  return out;
}

TEST(Utf8, DecodesOneCharacterOrRefusesTheSequence) {
  struct Case {
    std::string_view bytes;
    std::optional<char32_t> c;  // nothing: malformed
    std::size_t length;         // bytes taken
  };
  const Case cases[] = {
      {std::string_view("\0", 1), U'\0', 1},
      {"\x7F", 0x7F, 1},
      {"\xC2\x80", 0x80, 2},                      // the least of two bytes
      {"\xDF\xBF", 0x7FF, 2},                     // the most of two bytes
      {"\xE0\xA0\x80", 0x800, 3},                 // the least of three
      {"\xED\x9F\xBF", 0xD7FF, 3},                // just below the surrogates
      {"\xEE\x80\x80", 0xE000, 3},                // just above them
      {"\xEF\xBF\xBF", 0xFFFF, 3},                // the most of three
      {"\xF0\x90\x80\x80", 0x10000, 4},           // the least of four
      {"\xF4\x8F\xBF\xBF", 0x10FFFF, 4},          // the last character
      {"\xC3\xA4z", U'ä', 2},                     // the next character is left alone
      {"\x80", std::nullopt, 0},                  // a continuation byte without a lead
      {"\xF8\x88\x80\x80\x80", std::nullopt, 0},  // a byte that never leads
      {"\xFF", std::nullopt, 0},
      {"\xC3", std::nullopt, 0},  // cut short
      {"\xE2\x82", std::nullopt, 0},
      {"\xC3z", std::nullopt, 0},     // broken by a byte that does not continue it
      {"\xC0\xAF", std::nullopt, 0},  // overlong
      {"\xC1\xBF", std::nullopt, 0},
      {"\xE0\x9F\xBF", std::nullopt, 0},
      {"\xF0\x8F\xBF\xBF", std::nullopt, 0},
      {"\xED\xA0\x80", std::nullopt, 0},  // surrogates
      {"\xED\xBF\xBF", std::nullopt, 0},
      {"\xF4\x90\x80\x80", std::nullopt, 0},  // past U+10FFFF
  };
  for (const Case& c : cases) {
    // Decoded after a lead-in, so that the position it starts from and moves to counts.
    const std::string text = "ab" + std::string(c.bytes);
    std::size_t at = 2;
    const std::optional<char32_t> got = decode_utf8(text, at);
    EXPECT_EQ(got, c.c) << "bytes " << hex(c.bytes);
    EXPECT_EQ(at, 2 + c.length) << "bytes " << hex(c.bytes);
    if (c.c) {
      std::string encoded;
      append_utf8(encoded, *c.c);
      EXPECT_EQ(hex(encoded), hex(c.bytes.substr(0, c.length)));
    }
  }
}

}  // namespace
}  // namespace toerma
