// Names for messages: read character by character with the one UTF-8 decoder.
#include "base/shown_name.h"

#include <cstdio>

#include "base/utf8.h"

namespace toerma {
namespace {

// Makes a name fit to print by walking it one decoded character at a time, copying ordinary
// characters as their original bytes and writing control characters and undecodable bytes as
// hexadecimal escapes.
bool is_control(char32_t c) {
  return c < 0x20 || (c >= 0x7F && c < 0xA0);
}

void append_escaped(std::string& out, std::string_view bytes) {
  for (const char b : bytes) {
    char escaped[5];
    // Without the cast a negative char would widen to more than two hex digits.
    std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(b));
    out += escaped;
  }
}

}  // namespace

std::string shown_name(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  std::size_t at = 0;
  while (at < name.size()) {
    const std::size_t from = at;
    const auto c = decode_utf8(name, at);
    if (!c) {
      append_escaped(out, name.substr(at++, 1));
    } else if (is_control(*c)) {
      // U+0085 is two bytes in UTF-8, so it comes out as \xc2\x85.
      append_escaped(out, name.substr(from, at - from));
    } else {
      out += name.substr(from, at - from);
    }
  }
  return out;
}

}  // namespace toerma
