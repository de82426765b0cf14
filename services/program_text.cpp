// From the UTF-8 text of a program to its code page 437 code, line by line, knowing where
// strings and comments are so that a comment may hold any character.
#include "services/program_text.h"

#include <cstdio>
#include <optional>

#include "base/code_page_437.h"
#include "base/utf8.h"

namespace toerma {
namespace {

// At least four hexadecimal digits, so the euro sign reads U+20AC. The largest code point,
// U+10FFFF, takes nine bytes with its terminator and fits the buffer.
std::string describe(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

}  // namespace

std::string encode_program_text(std::string_view utf8) {
  enum class Place { statement, string, escape, comment };
  if (utf8.substr(0, utf8_byte_order_mark.size()) == utf8_byte_order_mark) {
    utf8.remove_prefix(utf8_byte_order_mark.size());
  }
  std::string code;
  code.reserve(utf8.size());
  int line = 1;
  Place place = Place::statement;
  std::size_t i = 0;
  while (i < utf8.size()) {
    // decode_utf8 moves i past the character, so its first byte is kept for quoting the whole
    // character in a refusal.
    const std::size_t start = i;
    const std::optional<char32_t> c = decode_utf8(utf8, i);
    if (!c) throw ProgramTextError(line, "the text is not valid UTF-8");
    // A line feed ends whatever place the line was in, so a string left open cannot hide a comment
    // on the next line.
    if (*c == '\n') {
      code += '\n';
      ++line;
      place = Place::statement;
      continue;
    }
    std::optional<std::uint8_t> b = code_page_437_code(*c);
    if (!b) {
      if (place != Place::comment) {
        throw ProgramTextError(line, "character '" + std::string(utf8.substr(start, i - start)) +
                                         "' (" + describe(*c) + ") is not in code page 437");
      }
      b = '?';
    }
    code += static_cast<char>(*b);
    // In "a\"#b" the backslash leads to Place::escape, which passes over the quote after it. The
    // string therefore stays open and the # starts no comment.
    switch (place) {
      case Place::statement:
        if (*c == '"') place = Place::string;
        if (*c == '#') place = Place::comment;
        break;
      case Place::string:
        if (*c == '\\') place = Place::escape;
        if (*c == '"') place = Place::statement;
        break;
      case Place::escape:
        place = Place::string;
        break;
      case Place::comment:
        break;
    }
  }
  return code;
}

}  // namespace toerma
