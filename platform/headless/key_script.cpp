// Reading a key script: a strict UTF-8 decoder (no overlong forms, no surrogates, nothing past
// U+10FFFF) and the two escapes.
#include "platform/headless/key_script.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>

#include "platform/headless/cp437_unicode.h"

namespace toerma {
namespace {

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one character at text[at], moving at past it; nothing for a malformed sequence.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at) {
  const auto lead = static_cast<std::uint8_t>(text[at]);
  std::size_t length = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - at < length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<std::uint8_t>(text[at + i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  at += length;
  return c;
}

bool fail(std::string* error, std::size_t at, const std::string& why) {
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
      if (at + 3 < text.size() && text[at + 1] == 'x' && hex_digit(text[at + 2]) >= 0 &&
          hex_digit(text[at + 3]) >= 0) {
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
    const auto c = decode_utf8(text, at);
    if (!c) {
      fail(error, start, "not valid UTF-8");
      return std::nullopt;
    }
    const auto code = cp437_code(*c);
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
