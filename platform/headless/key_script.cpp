// Reading a key script: strict UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF)
// and the two escapes.
#include "platform/headless/key_script.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "base/code_page_437.h"
#include "base/utf8.h"

namespace toerma {
namespace {

// Turns a key script into a string of one-byte codes in a single pass, taking an escape or one
// UTF-8 character per step. The first error stops the pass: the codes gathered so far are dropped
// and the reason goes through fail() to the caller's string, if one was given.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool fail(std::string* error, std::size_t at, const std::string& why) {
  // Positions are reported from 1, so an error at offset 0 reads "at byte 1".
  if (error) *error = "keys, at byte " + std::to_string(at + 1) + ": " + why;
  return false;
}

}  // namespace

std::optional<std::string> parse_key_script(std::string_view text, std::string* error) {
  std::string codes;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = at;
    if (text[at] == '\\') {
      if (at + 1 < text.size() && text[at + 1] == '\\') {
        codes += '\\';
        at += 2;
        continue;
      }
      // The length test comes first, so a script ending in \x4 is refused without reading past its
      // end.
      if (at + 3 < text.size() && text[at + 1] == 'x' && hex_digit(text[at + 2]) >= 0 &&
          hex_digit(text[at + 3]) >= 0) {
        // For \x1B this is 1 * 16 + 11 = 27.
        codes += static_cast<char>(hex_digit(text[at + 2]) * 16 + hex_digit(text[at + 3]));
        at += 4;
        continue;
      }
      fail(error, start,
           "a backslash starts \\xNN (two hexadecimal digits) or \\\\ (a backslash), not \"" +
               std::string(text.substr(start, std::min<std::size_t>(4, text.size() - start))) +
               "\"");
      return std::nullopt;
    }
    // Moves at past the character, so at - start below is its length in bytes.
    const auto c = decode_utf8(text, at);
    if (!c) {
      fail(error, start, "not valid UTF-8");
      return std::nullopt;
    }
    const auto code = code_page_437_code_or_look_alike(*c);
    if (!code) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(*c));
      fail(error, start,
           "the character " + std::string(text.substr(start, at - start)) + " (" + name +
               ") is not in code page 437; write its code as \\xNN");
      return std::nullopt;
    }
    codes += static_cast<char>(*code);
  }
  return codes;
}

}  // namespace toerma
