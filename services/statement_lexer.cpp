// Tokens and literals of the statement text.
#include "services/statement_lexer.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>
#include <utility>

#include "base/code_page_437.h"
#include "base/text_value.h"
#include "base/utf8.h"
#include "services/program_text.h"

namespace toerma::statement_text {
namespace {

// A carriage return is no blank here, so one left at the end of a line would become part of its
// last word.
bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

// The first character is tested apart because a digit may follow but not lead: a1 is a name, 1a is
// not.
bool is_name(std::string_view s) {
  if (s.empty() || !is_letter(s[0])) return false;
  for (char c : s) {
    if (!is_letter(c) && !is_digit(c)) return false;
  }
  return true;
}

int digit_value(char c, int base) {
  int d = -1;
  if (is_digit(c)) d = c - '0';
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  // Letters are valued before the base is looked at, so this test is what refuses them in decimal:
  // 'a' gives 10, which is a digit in base 16 and -1 in base 10.
  return d < base ? d : -1;
}

// The limit counts bytes of code, not of the result, which can be longer because a byte may become
// an escape or several bytes of UTF-8.
std::string cut(std::string_view code) {
  constexpr std::size_t longest = 40;
  std::string out;
  for (std::size_t i = 0; i < code.size() && i < longest; ++i) {
    const auto b = static_cast<std::uint8_t>(code[i]);
    if (b < 0x20 || b == 0x7F) {
      static const char hex[] = "0123456789ABCDEF";
      out += "\\x";
      out += hex[b >> 4];
      out += hex[b & 15];
    } else {
      append_utf8(out, code_page_437_character(b));
    }
  }
  if (code.size() > longest) out += "...";
  return out;
}

std::string shown(std::string_view code) {
  // Appended to, not a literal put before a temporary: that form makes GCC 12 at -O3 warn of
  // overlapping copies (-Wrestrict) inside the standard library, falsely.
  std::string out = "'";
  out += cut(code);
  out += '\'';
  return out;
}

// Offsets count from the start of the whole code, which is why line_offset is added. For a string,
// sources holds one offset for each byte of text, that of the first byte it was written with. With
// its opening quote at 10, "a\x41b" gives the text aAb and the sources 11, 12 and 16. A blank or
// comment line gives no tokens.
std::vector<Token> tokenize(std::string_view line, std::size_t line_offset, int number) {
  std::vector<Token> tokens;
  const auto fail = [number](const std::string& reason) { throw ProgramTextError(number, reason); };
  std::size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (is_blank(c)) {
      ++i;
      continue;
    }
    if (c == '#') break;
    Token t;
    t.offset = line_offset + i;
    if (c == '"') {
      t.string = true;
      bool closed = false;
      ++i;
      while (i < line.size()) {
        const char s = line[i];
        if (s == '"') {
          closed = true;
          ++i;
          break;
        }
        // Recorded before the escape is decoded, so that an escaped byte points at its backslash.
        t.sources.push_back(line_offset + i);
        if (s != '\\') {
          t.text += s;
          ++i;
          continue;
        }
        // A backslash that ends the line adds no byte to text, so its source is taken back.
        // Leaving with closed still false gives the message about the unclosed string.
        if (i + 1 >= line.size()) {
          t.sources.pop_back();
          break;
        }
        const char e = line[i + 1];
        if (e == '\\' || e == '"') {
          t.text += e;
          i += 2;
        } else if (e == 'x') {
          const int hi = i + 2 < line.size() ? digit_value(line[i + 2], 16) : -1;
          const int lo = i + 3 < line.size() ? digit_value(line[i + 3], 16) : -1;
          if (hi < 0 || lo < 0) fail("\\x in a string needs two hexadecimal digits");
          t.text += static_cast<char>(hi * 16 + lo);
          i += 4;
        } else {
          fail("unknown escape " + shown(line.substr(i, 2)) +
               " in a string (there are \\\\, \\\" and \\xNN)");
        }
      }
      if (!closed) fail("the string is not closed on its line");
      // Measured after decoding: \x41 takes four characters of the line but counts as one byte.
      if (t.text.size() > TextValue::max_length) fail("a string holds at most 32,767 bytes");
      // A comment may touch the closing quote, another word may not: "a"#b is accepted, "a"b is
      // refused.
      if (i < line.size() && !is_blank(line[i]) && line[i] != '#') {
        fail("a string must be followed by a space, not by " + shown(line.substr(i, 1)));
      }
    } else {
      // A # ends a word even without a blank before it, so 30#x is the word 30 and a comment.
      const std::size_t start = i;
      while (i < line.size() && !is_blank(line[i]) && line[i] != '#' && line[i] != '"') ++i;
      t.text = std::string(line.substr(start, i - start));
      if (i < line.size() && line[i] == '"')
        fail("a string must follow a space, not " + shown(t.text));
    }
    tokens.push_back(std::move(t));
  }
  return tokens;
}

std::optional<std::int64_t> integer_value(std::string_view s) {
  // A ceiling that stops long numbers from overflowing: even 2^40 * 16 + 15 fits 64 bits. Longer
  // inputs stay at 2^40, far outside the 16-bit ranges the arguments are checked against, so they
  // are still refused.
  constexpr std::int64_t far = std::int64_t{1} << 40;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
  // Requires a digit after the prefix. A bare 0x stays decimal and is refused at its x, while
  // -0x10 gives -16.
  if (s.size() - i > 2 && s[i] == '0' && s[i + 1] == 'x') {
    base = 16;
    i += 2;
  }
  if (i == s.size()) return std::nullopt;
  std::int64_t v = 0;
  for (; i < s.size(); ++i) {
    const int d = digit_value(s[i], base);
    if (d < 0) return std::nullopt;
    v = std::min(v * base + d, far);
  }
  return negative ? -v : v;
}

// Checks the whole spelling before strtod sees it, because strtod alone would also take words such
// as inf and nan, hexadecimal numbers and leading blanks.
Real real_value(std::string_view s) {
  std::size_t i = 0;
  const auto digits = [&] {
    const std::size_t start = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    return i > start;
  };
  const bool negative = i < s.size() && s[i] == '-';
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  const std::size_t mantissa = i;
  if (!digits()) return {};
  const std::size_t point = i;
  if (i < s.size() && s[i] == '.') {
    ++i;
    // The point needs digits on both sides: 0.5 is read, while .5 and 5. are refused.
    if (!digits()) return {};
  }
  const std::size_t mantissa_end = i;
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const auto e = integer_value(s.substr(i));
    // integer_value also reads hexadecimal, so the search for x keeps 1e0x5 from passing as an
    // exponent of 5.
    if (!e || s.substr(i).find('x') != std::string_view::npos) return {};
    exponent = *e;
    i = s.size();
  }
  if (i != s.size()) return {};
  // The text is plain decimal by now (sign, digits, point, exponent), which strtod reads alike
  // in the "C" locale every program runs in. It sets ERANGE both for a value too large (an
  // infinity) and for one that comes out tiny; only the infinity is out of range here, a tiny
  // value is the nearest double, as a correctly rounded reading gives it.
  const std::string text(s);
  Real r;
  errno = 0;
  char* end = nullptr;
  r.value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return {};
  if (errno != ERANGE || !std::isinf(r.value)) {
    r.state = Real::valid;
    return r;
  }
  // Out of range: its decimal magnitude tells a huge value from a tiny one.
  std::int64_t magnitude = 0;
  // Finds the power of ten of the first digit that is not zero: 123.4 gives 2 and 0.005 gives -3.
  // The written exponent is added afterwards, so 0.005e400 comes to 397 and is too large.
  for (std::size_t k = mantissa; k < mantissa_end; ++k) {
    if (s[k] == '.' || s[k] == '0') continue;
    magnitude = k < point ? static_cast<std::int64_t>(point - k) - 1
                          : -static_cast<std::int64_t>(k - point);
    break;
  }
  if (magnitude + exponent > 0) {
    r.state = Real::too_large;
    return r;
  }
  r.state = Real::valid;
  r.value = negative ? -0.0 : 0.0;
  return r;
}

}  // namespace toerma::statement_text
