// From the UTF-8 text of a program to its code page 437 code, line by line, knowing where
// strings and comments are so that a comment may hold any character.
#include "services/program_text.h"

#include <cstdio>
#include <optional>

#include "services/code_page_437.h"

namespace toerma {
namespace {

// Decodes one UTF-8 sequence at text[i]; nothing for a malformed one (overlong forms,
// surrogates and values above U+10FFFF included).
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  int extra = 0;
  char32_t c = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    extra = 1, c = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, c = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, c = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  if (text.size() - i <= static_cast<std::size_t>(extra)) return std::nullopt;  // cut short
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t b = byte(i + static_cast<std::size_t>(k));
    if ((b & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (b & 0x3F);
  }
  if (c < least || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  i += static_cast<std::size_t>(extra) + 1;
  return c;
}

std::string describe(char32_t c) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
  return name;
}

}  // namespace

std::string encode_program_text(std::string_view utf8) {
  enum class Place { statement, string, escape, comment };
  std::string code;
  code.reserve(utf8.size());
  int line = 1;
  Place place = Place::statement;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const std::size_t start = i;
    const std::optional<char32_t> c = decode_utf8(utf8, i);
    if (!c) throw ProgramTextError(line, "the text is not valid UTF-8");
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
