// Reading the code of a program: lines, tokens, labels, and each verb's arguments checked
// against the forms it takes, so that a refused text names its line and what is wrong.
#include "services/statement_parser.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <utility>

#include "base/code_page_437.h"
#include "base/utf8.h"
#include "services/program_text.h"

namespace toerma {
namespace {

struct Token {
  std::string text;  // for a string: its characters with the escapes resolved
  bool string = false;
  std::size_t offset = 0;  // of its first character in the code
};

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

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
  return d < base ? d : -1;
}

// A piece of code as a message shows it: in UTF-8, control codes as \xNN, long pieces cut.
std::string shown(std::string_view code) {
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
  return "'" + out + "'";
}

// The tokens of one line (without its line end), up to a comment.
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
        if (s != '\\') {
          t.text += s;
          ++i;
          continue;
        }
        if (i + 1 >= line.size()) break;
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
      if (t.text.size() > TextValue::max_length) fail("a string holds at most 32,767 bytes");
      if (i < line.size() && !is_blank(line[i]) && line[i] != '#') {
        fail("a string must be followed by a space, not by " + shown(line.substr(i, 1)));
      }
    } else {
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

constexpr std::pair<std::string_view, Verb> verbs[] = {
    {"set_screen_mode", Verb::set_screen_mode},
    {"set_colours", Verb::set_colours},
    {"clear_screen", Verb::clear_screen},
    {"draw_line", Verb::draw_line},
    {"draw_circle", Verb::draw_circle},
    {"fill_area", Verb::fill_area},
    {"run_draw_string", Verb::run_draw_string},
    {"locate_text", Verb::locate_text},
    {"print_text", Verb::print_text},
    {"print_newline", Verb::print_newline},
    {"check_pending_error", Verb::check_pending_error},
    {"assign_text", Verb::assign_text},
    {"read_keys", Verb::read_keys},
    {"to_upper_case", Verb::to_upper_case},
    {"jump_if_equal", Verb::jump_if_equal},
    {"jump", Verb::jump},
    {"run_program", Verb::run_program},
    {"end_program", Verb::end_program},
};

// An integer: optional sign, then decimal digits or 0x and hexadecimal digits. Kept far
// beyond every range it is checked against, so that long digit strings do not overflow.
std::optional<std::int64_t> integer_value(std::string_view s) {
  constexpr std::int64_t far = std::int64_t{1} << 40;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  int base = 10;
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

struct Real {
  enum { valid, malformed, too_large } state = malformed;
  double value = 0;
};

// A real: optional sign, digits, optional "." and digits, optional exponent; the nearest
// 64-bit value. Beyond the largest 64-bit value it is too large; below the smallest it is 0.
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
    if (!digits()) return {};
  }
  const std::size_t mantissa_end = i;
  std::int64_t exponent = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    const auto e = integer_value(s.substr(i));
    if (!e || s.substr(i).find('x') != std::string_view::npos) return {};
    exponent = *e;
    i = s.size();
  }
  if (i != s.size()) return {};
  const std::size_t from = s[0] == '+' ? 1 : 0;  // from_chars reads no plus sign
  Real r;
  const auto [end, ec] = std::from_chars(s.data() + from, s.data() + s.size(), r.value);
  if (ec == std::errc() && end == s.data() + s.size()) {
    r.state = Real::valid;
    return r;
  }
  if (ec != std::errc::result_out_of_range) return {};
  // Out of range: its decimal magnitude tells a huge value from a tiny one.
  std::int64_t magnitude = 0;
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

// The arguments of one statement, read in order against the forms the verb takes.
class Arguments {
 public:
  Arguments(std::string_view verb, int line, const std::vector<Token>& tokens)
      : verb_(verb), line_(line), tokens_(tokens) {}

  std::size_t count() const { return tokens_.size() - 1; }
  const Token& at(std::size_t i) const { return tokens_[i + 1]; }

  [[noreturn]] void fail(const std::string& reason) const {
    throw ProgramTextError(line_, std::string(verb_) + ": " + reason);
  }

  void expect_count(std::size_t n, const char* forms) const {
    if (count() == n) return;
    if (n == 0) fail("takes no arguments, found " + std::to_string(count()));
    fail("takes " + std::string(forms) + ", found " + std::to_string(count()) +
         (count() == 1 ? " argument" : " arguments"));
  }

  std::int32_t integer(std::size_t i, const std::string& what, std::int64_t low,
                       std::int64_t high) const {
    const Token& t = at(i);
    if (t.string) fail(what + " must be an integer, not a string");
    const auto v = integer_value(t.text);
    if (!v) fail(what + " must be an integer, not " + shown(t.text));
    if (*v < low || *v > high) {
      fail(what + " " + t.text +
           (low < 0 ? " does not fit a signed 16-bit integer (-32768 to 32767)"
                    : " is not " + std::to_string(low) + " to " + std::to_string(high)));
    }
    return static_cast<std::int32_t>(*v);
  }
  std::int32_t int16(std::size_t i, const std::string& what) const {
    return integer(i, what, -32768, 32767);
  }

  double real(std::size_t i, const std::string& what) const {
    const Token& t = at(i);
    if (t.string) fail(what + " must be a real number, not a string");
    const Real r = real_value(t.text);
    if (r.state == Real::malformed) fail(what + " must be a real number, not " + shown(t.text));
    if (r.state == Real::too_large) fail(what + " " + shown(t.text) + " is too large for a real");
    return r.value;
  }

  std::uint8_t mask(std::size_t i) const {
    const Token& t = at(i);
    const int hi = t.text.size() == 2 ? digit_value(t.text[0], 16) : -1;
    const int lo = t.text.size() == 2 ? digit_value(t.text[1], 16) : -1;
    if (t.string || hi < 0 || lo < 0) {
      fail("the mask must be exactly two hexadecimal digits, not " +
           (t.string ? std::string("a string") : shown(t.text)));
    }
    return static_cast<std::uint8_t>(hi * 16 + lo);
  }

  const std::string& string(std::size_t i, const std::string& what) const {
    const Token& t = at(i);
    if (!t.string) fail(what + " must be a string in double quotes, not " + shown(t.text));
    return t.text;
  }

  const std::string& name(std::size_t i, const std::string& what) const {
    const Token& t = at(i);
    if (t.string) fail(what + " must be a name, not a string");
    if (!is_name(t.text)) {
      fail(what + " must be a name (a letter or _, then letters, digits and _), not " +
           shown(t.text));
    }
    return t.text;
  }

 private:
  std::string_view verb_;
  int line_;
  const std::vector<Token>& tokens_;
};

// What follows the mask of draw_line, draw_circle and fill_area: each argument with the
// mask bit that makes it present (0: always present).
struct MaskedArgument {
  std::uint8_t bit;
  const char* name;
  enum Kind { real, integer, style } kind;
  int slot;  // index in reals or integers
};

constexpr MaskedArgument line_arguments[] = {
    {0x40, "x1", MaskedArgument::real, 0},        {0x40, "y1", MaskedArgument::real, 1},
    {0, "x2", MaskedArgument::real, 2},           {0, "y2", MaskedArgument::real, 3},
    {0x08, "colour", MaskedArgument::integer, 0}, {0x01, "style", MaskedArgument::style, 1},
};
constexpr MaskedArgument circle_arguments[] = {
    {0, "x", MaskedArgument::real, 0},         {0, "y", MaskedArgument::real, 1},
    {0, "radius", MaskedArgument::real, 2},    {0x08, "colour", MaskedArgument::integer, 0},
    {0x04, "start", MaskedArgument::real, 3},  {0x02, "end", MaskedArgument::real, 4},
    {0x01, "aspect", MaskedArgument::real, 5},
};
constexpr MaskedArgument fill_arguments[] = {
    {0, "x", MaskedArgument::real, 0},
    {0, "y", MaskedArgument::real, 1},
    {0x02, "paint", MaskedArgument::integer, 0},
    {0x01, "border", MaskedArgument::integer, 1},
};

template <std::size_t N>
void read_masked(const Arguments& args, const MaskedArgument (&forms)[N], Statement& s) {
  if (args.count() == 0) args.fail("the mask is missing");
  s.mask = args.mask(0);
  std::vector<const MaskedArgument*> present;
  std::string list;
  for (const MaskedArgument& a : forms) {
    if (a.bit != 0 && !(s.mask & a.bit)) continue;
    present.push_back(&a);
    list += (list.empty() ? "" : " ") + std::string(a.name);
  }
  const std::string mask_text = "mask " + args.at(0).text;
  if (args.count() - 1 < present.size()) {
    args.fail(mask_text + " asks for " + list + ": " + present[args.count() - 1]->name +
              " is missing");
  }
  if (args.count() - 1 > present.size()) {
    args.fail(mask_text + " asks for " + (list.empty() ? "nothing" : list) + ": " +
              shown(args.at(present.size() + 1).text) +
              " is one argument too many (its mask bit is clear)");
  }
  for (std::size_t i = 0; i < present.size(); ++i) {
    const MaskedArgument& a = *present[i];
    switch (a.kind) {
      case MaskedArgument::real:
        s.reals[static_cast<std::size_t>(a.slot)] = args.real(i + 1, a.name);
        break;
      case MaskedArgument::integer:
        s.integers[static_cast<std::size_t>(a.slot)] = args.int16(i + 1, a.name);
        break;
      case MaskedArgument::style:
        s.integers[static_cast<std::size_t>(a.slot)] = args.integer(i + 1, a.name, 0, 65535);
        break;
    }
  }
}

// Up to names.size() integers, each of which may be "-".
void read_optional_integers(const Arguments& args, const std::vector<const char*>& names,
                            Statement& s) {
  if (args.count() > names.size()) {
    args.fail("takes at most " + std::to_string(names.size()) + " arguments, found " +
              std::to_string(args.count()));
  }
  for (std::size_t i = 0; i < args.count(); ++i) {
    const Token& t = args.at(i);
    if (!t.string && t.text == "-") continue;
    s.integers[i] = args.int16(i, names[i]);
  }
}

class Reader {
 public:
  StatementList read(std::string_view code) {
    if (code.size() > max_code_length) {
      const auto line = 1 + std::count(code.begin(), code.begin() + max_code_length, '\n');
      throw ProgramTextError(static_cast<int>(line), "the code is longer than 65,535 bytes");
    }
    int number = 0;
    std::size_t start = 0;
    while (start < code.size()) {
      ++number;
      std::size_t end = code.find('\n', start);
      const bool last = end == std::string_view::npos;
      if (last) end = code.size();
      std::string_view line = code.substr(start, end - start);
      if (!last && !line.empty() && line.back() == '\r') line.remove_suffix(1);
      read_line(tokenize(line, start, number), number);
      start = end + 1;
    }
    for (const Jump& j : jumps_) {
      const auto it = labels_.find(j.label);
      if (it == labels_.end()) throw ProgramTextError(j.line, "undefined label '" + j.label + "'");
      list_.statements[j.statement].target = it->second.statement;
    }
    return std::move(list_);
  }

 private:
  struct Label {
    std::size_t statement;
    int line;
  };
  struct Jump {
    std::size_t statement;
    std::string label;
    int line;
  };

  void read_line(const std::vector<Token>& tokens, int number) {
    if (tokens.empty()) return;
    const Token& first = tokens[0];
    if (!first.string && first.text.size() > 1 && first.text.back() == ':') {
      const std::string name = first.text.substr(0, first.text.size() - 1);
      if (!is_name(name)) throw ProgramTextError(number, shown(name) + " is not a label name");
      if (tokens.size() > 1) throw ProgramTextError(number, "a label stands alone on its line");
      const auto [it, fresh] = labels_.try_emplace(name, Label{list_.statements.size(), number});
      if (!fresh) {
        throw ProgramTextError(number, "label '" + name + "' is already defined on line " +
                                           std::to_string(it->second.line));
      }
      return;
    }
    if (first.string)
      throw ProgramTextError(number, "a statement begins with a verb, not a string");
    const auto* found = std::find_if(std::begin(verbs), std::end(verbs),
                                     [&](const auto& v) { return v.first == first.text; });
    if (found == std::end(verbs))
      throw ProgramTextError(number, "unknown verb " + shown(first.text));

    Statement s;
    s.verb = found->second;
    s.counter = static_cast<std::uint16_t>(first.offset);
    s.line = number;
    const Arguments args(found->first, number, tokens);
    read_arguments(args, s);
    for (std::size_t i = 0; i < args.count(); ++i) {
      if (args.at(i).string)
        list_.constant_characters += static_cast<std::uint32_t>(args.at(i).text.size());
    }
    list_.statements.push_back(std::move(s));
  }

  int variable(const std::string& name) {
    const auto [it, fresh] = variables_.try_emplace(name, static_cast<int>(list_.variables.size()));
    if (fresh) list_.variables.push_back(name);
    return it->second;
  }

  void jump_to(const Arguments& args, std::size_t i, int line) {
    jumps_.push_back({list_.statements.size(), args.name(i, "the label"), line});
  }

  void read_arguments(const Arguments& args, Statement& s) {
    switch (s.verb) {
      case Verb::set_screen_mode:
        read_optional_integers(args, {"mode", "colour switch", "active page", "visual page"}, s);
        break;
      case Verb::set_colours:
        read_optional_integers(args, {"background", "palette", "third argument"}, s);
        break;
      case Verb::locate_text:
        read_optional_integers(args, {"row", "column"}, s);
        break;
      case Verb::clear_screen:
      case Verb::print_newline:
      case Verb::check_pending_error:
      case Verb::end_program:
        args.expect_count(0, "");
        break;
      case Verb::draw_line:
        read_masked(args, line_arguments, s);
        break;
      case Verb::draw_circle:
        read_masked(args, circle_arguments, s);
        break;
      case Verb::fill_area:
        read_masked(args, fill_arguments, s);
        break;
      case Verb::run_draw_string:
      case Verb::print_text:
      case Verb::run_program:
        args.expect_count(1, "one string");
        s.text = TextValue(args.string(0, "the argument"));
        break;
      case Verb::assign_text:
        args.expect_count(2, "a variable and a string or another variable");
        s.variable = variable(args.name(0, "the variable"));
        if (args.at(1).string) {
          s.text = TextValue(args.at(1).text);
        } else {
          s.source_variable = variable(args.name(1, "the value"));
        }
        break;
      case Verb::read_keys:
        args.expect_count(2, "a variable and a count");
        s.variable = variable(args.name(0, "the variable"));
        s.integers[0] = args.int16(1, "the count");
        break;
      case Verb::to_upper_case:
        args.expect_count(1, "one variable");
        s.variable = variable(args.name(0, "the variable"));
        break;
      case Verb::jump_if_equal:
        args.expect_count(3, "a variable, a string and a label");
        s.variable = variable(args.name(0, "the variable"));
        s.text = TextValue(args.string(1, "the value compared"));
        jump_to(args, 2, s.line);
        break;
      case Verb::jump:
        args.expect_count(1, "one label");
        jump_to(args, 0, s.line);
        break;
    }
  }

  StatementList list_;
  std::map<std::string, Label> labels_;
  std::map<std::string, int> variables_;
  std::vector<Jump> jumps_;
};

}  // namespace

StatementList parse_statements(std::string_view code) {
  return Reader().read(code);
}

std::string_view verb_name(Verb verb) {
  for (const auto& [name, v] : verbs) {
    if (v == verb) return name;
  }
  return {};
}

}  // namespace toerma
