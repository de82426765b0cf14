// The checks of a text beyond the reader's rules: each constant draw-command string read as
// it would run, and the slips that the masks and the text grid invite.
#include "services/program_warnings.h"

#include <cmath>
#include <cstdio>
#include <numbers>

#include "graphics/draw_commands.h"
#include "graphics/figures.h"
#include "services/statement_lexer.h"

namespace toerma {
namespace {

using statement_text::shown;
using statement_text::Token;

// A whole turn written to four places: an angle beyond it was written in degrees.
constexpr double largest_angle = 6.2832;
// The bounds that check_text_position holds a position to; rows and columns both count from 1.
constexpr int text_rows = 25;
constexpr int text_columns = 40;

std::string hex2(std::uint8_t mask) {
  char text[4];
  std::snprintf(text, sizeof text, "%02X", mask);
  return text;
}

// The union of the bits the form describes; mask_slips reports a set bit outside it as meaning
// nothing to the verb.
std::uint8_t known_bits(const VerbForm& form) {
  std::uint8_t bits = 0;
  for (const MaskBit& b : form.bits) bits |= b.bit;
  return bits;
}

// The arguments after the mask that the mask makes present, in order.
std::vector<const MaskedArgument*> present_arguments(const VerbForm& form, std::uint8_t mask) {
  // An argument whose bit is 0 depends on no mask bit and is kept for every mask. The order of
  // form.masked is preserved, so element i of the result is the argument written i + 1 places
  // after the verb's first one, the mask.
  std::vector<const MaskedArgument*> present;
  for (const MaskedArgument& a : form.masked) {
    if (a.bit == 0 || (mask & a.bit) != 0) present.push_back(&a);
  }
  return present;
}

// What a mask says that cannot be meant, from its bits alone.
std::vector<std::string> mask_slips(const StatementVerb& verb, std::uint8_t mask) {
  std::vector<std::string> slips;
  const std::string name(verb.name);
  const std::string written = "mask " + hex2(mask);
  // From bit 80 down to bit 01, so the slips come highest bit first; shifting 1 right gives 0 and
  // ends the loop.
  for (int bit = 0x80; bit != 0; bit >>= 1) {
    if ((mask & bit) != 0 && (known_bits(verb.arguments) & bit) == 0) {
      slips.push_back(written + ": bit " + hex2(static_cast<std::uint8_t>(bit)) +
                      " means nothing to " + name);
    }
  }
  if (name == "draw_line" && (mask & line_mask::first_relative) != 0 &&
      (mask & line_mask::first_point) == 0) {
    slips.push_back(written +
                    ": bit 20 (the first point relative) does nothing without bit 40 (the first "
                    "point written)");
  }
  if (name == "draw_circle") {
    const bool start = (mask & circle_mask::start) != 0;
    const bool end = (mask & circle_mask::end) != 0;
    // Both angles or neither is consistent; only a lone one is reported, naming the bit that is
    // absent.
    if (start != end) {
      slips.push_back(written +
                      (start ? ": a start angle without an end angle (bit 02)"
                             : ": an end angle without a start angle (bit 04)") +
                      " is not used: the whole ellipse is drawn");
    }
  }
  return slips;
}

// Checks one statement at a time: check sets line_start_, line_ and tokens_, and the other checks
// read them through warn and argument. The code and the warning list are held by reference, so
// both must outlive the checker.
class TextChecker {
 public:
  TextChecker(std::string_view code, std::vector<ProgramWarning>& out) : code_(code), out_(out) {}

  // The statement's text is split into tokens again, from its counter to the end of its line,
  // because a Statement's values do not tell where each argument was written. Passing the counter
  // along makes token offsets count from the start of the code, as line_start_ does. The statement
  // must come from this same code, since argument checks no bounds.
  void check(const Statement& s) {
    std::size_t end = code_.find('\n', s.counter);
    if (end == std::string_view::npos) end = code_.size();
    // Past the line end before the statement; npos + 1 is 0 on the first line.
    line_start_ = s.counter == 0 ? 0 : code_.rfind('\n', s.counter - 1) + 1;
    line_ = s.line;
    tokens_ = statement_text::tokenize(code_.substr(s.counter, end - s.counter), s.counter, s.line);
    const std::string_view verb = s.verb->name;
    if (s.verb->arguments.form == ArgumentForm::masked) check_mask(s);
    if (verb == "run_draw_string") check_draw_string();
    if (verb == "locate_text") check_text_position(s);
  }

 private:
  // Turns an offset in the code into a column counted from 1: with a line starting at 120, offset
  // 131 is column 12.
  void warn(std::size_t offset, std::string message) {
    out_.push_back({line_, static_cast<int>(offset - line_start_) + 1, std::move(message)});
  }
  // The token of the i-th argument after the verb.
  const Token& argument(std::size_t i) const { return tokens_[i + 1]; }

  void check_mask(const Statement& s) {
    for (std::string& slip : mask_slips(*s.verb, s.mask)) warn(argument(0).offset, slip);
    const std::vector<const MaskedArgument*> present = present_arguments(s.verb->arguments, s.mask);
    if (s.verb->name == "draw_line") check_box(s);
    if (s.verb->name == "draw_circle") {
      // Two indexes are at work: i counts only the arguments present, and i + 1 skips the mask to
      // reach the token, while a.slot finds the value in s.reals.
      for (std::size_t i = 0; i < present.size(); ++i) {
        const MaskedArgument& a = *present[i];
        if (a.bit != circle_mask::start && a.bit != circle_mask::end) continue;
        const double angle = s.reals[static_cast<std::size_t>(a.slot)];
        // The sign is ignored, so -3 passes as well as 3. An angle of 90 is reported, with 1.5708
        // as its value in radians.
        if (std::fabs(angle) <= largest_angle) continue;
        char radians[32];
        std::snprintf(radians, sizeof radians, "%.4f", angle * std::numbers::pi / 180.0);
        warn(argument(i + 1).offset, std::string(a.name) + " angle " + argument(i + 1).text +
                                         " is beyond 2π: angles are in radians (" +
                                         argument(i + 1).text + " degrees is " + radians + ")");
      }
    }
  }

  // A box whose corners are known to share a row or a column: the bit of a box where a line
  // was meant (a dashed box outline is as likely meant as a dashed line, so the bits alone
  // tell nothing).
  void check_box(const Statement& s) {
    if ((s.mask & (line_mask::outlined_box | line_mask::filled_box)) == 0) return;
    bool row = false;
    bool column = false;
    // With a relative second point, reals[2] and reals[3] are distances, so a zero already means a
    // shared column or row. Otherwise both points must be absolute to be compared: (10,20) and
    // (50,20) share row 20. If the first point is left out or relative, the corners cannot be
    // compared here and both flags stay false.
    if ((s.mask & line_mask::second_relative) != 0) {
      row = s.reals[3] == 0;
      column = s.reals[2] == 0;
    } else if ((s.mask & line_mask::first_point) != 0 &&
               (s.mask & line_mask::first_relative) == 0) {
      row = s.reals[1] == s.reals[3];
      column = s.reals[0] == s.reals[2];
    }
    if (row == column) return;  // a box, or a single point, which nothing draws as a line
    // Clearing both box bits leaves the other bits as written, so the suggested mask keeps the
    // same arguments. The complement is computed as an int, hence the cast back to one byte.
    const auto line =
        static_cast<std::uint8_t>(s.mask & ~(line_mask::outlined_box | line_mask::filled_box));
    warn(argument(0).offset, "mask " + hex2(s.mask) + " draws a box, and its corners lie on one " +
                                 (row ? "row" : "column") +
                                 ", as a line's ends do: a line is mask " + hex2(line));
  }

  void check_text_position(const Statement& s) {
    const auto outside = [&](std::size_t i, const char* what, int highest) {
      // A coordinate that was left out has no value to check.
      if (!s.integers[i]) return;
      const std::int32_t v = *s.integers[i];
      if (v >= 1 && v <= highest) return;
      warn(argument(i).offset, std::string(what) + " " + std::to_string(v) +
                                   " lies outside the text grid (" + what + "s 1 to " +
                                   std::to_string(highest) + "): error 5 when it runs");
    };
    outside(0, "row", text_rows);
    outside(1, "column", text_columns);
  }

  // Steps through the constant string with the reader until its end or its first malformed
  // command, so a string yields at most one fault. The variable set is empty, in line with the
  // messages saying that a string can reach no variables. Places in the string's text go through
  // t.sources to become offsets in the code, which warn needs for the column.
  void check_draw_string() {
    const Token& t = argument(0);
    const DrawVariables none;
    DrawCommandReader reader(t.text, none);
    for (;;) {
      const DrawRead read = reader.next();
      if (read.status == DrawRead::end) return;
      if (read.status == DrawRead::malformed) {
        warn(t.sources[read.place.offset], draw_fault_text(read, t.text));
        return;
      }
      // This command is still readable, so the warning does not stop the loop and later commands
      // are checked too.
      if (read.command.count_taken_as_one) {
        const DrawCommandPlace place = reader.last_place();
        warn(t.sources[place.offset],
             shown(std::string_view(t.text).substr(place.offset, place.length)) +
                 ": a count that is no number in -32768 to 32767 counts as 1");
      }
    }
  }

  // Words a fault from three things: its kind, the letter the reader reports and the piece of text
  // it points at. Within each case the narrower tests come first, and the last return is the
  // general wording.
  static std::string draw_fault_text(const DrawRead& read, std::string_view commands) {
    const std::string_view piece = commands.substr(read.place.offset, read.place.length);
    const std::string at = shown(piece);
    const char letter = static_cast<char>(read.letter);
    const std::string command(1, letter);
    switch (read.fault) {
      case DrawFault::not_a_command:
        if (letter == '.') return at + ": a number is whole, without a point";
        // Here the reported letter is a digit or sign that is not the piece's first character: for
        // the piece U+-5 with the letter -, the message speaks of a number with two signs. A piece
        // of one character, such as a lone 5, falls through to the plain message.
        if (piece.size() > 1 && piece[0] != letter &&
            std::string_view("0123456789+-=").find(letter) != std::string_view::npos) {
          return at + ": a number has one sign and no spaces";
        }
        if (letter == 'T') return at + " is not a draw command (TA turns by degrees)";
        return at + " is not a draw command";
      case DrawFault::number_missing:
        if (letter == 'M') return at + ": M needs x,y";
        if (letter == 'P') return at + ": P needs a paint and a border colour, p,b";
        // The letter holds only the T of TA, so the full command name is put back for the message.
        return at + ": " + (letter == 'T' ? std::string("TA") : command) + " needs a number";
      case DrawFault::number_invalid:
        // Tested before the ranges, because a number given through = is refused for its variable
        // and a message about its range would mislead. Of the rest, M and T take signed numbers
        // and the other commands unsigned ones.
        if (piece.find('=') != std::string_view::npos) {
          return at + ": a program of statements has no variables that a string can reach";
        }
        if (letter == 'M' || letter == 'T') return at + ": the number is not -32768 to 32767";
        return at + ": the number is not 0 to 65535";
      case DrawFault::comma_missing:
        if (letter == 'P') return at + ": P takes two colours with a comma between, p,b";
        return at + ": M takes x,y with a comma between";
      case DrawFault::out_of_range:
        if (letter == 'S') return at + ": the scale is 1 to 255";
        if (letter == 'A') return at + ": A is 0 to 3 quarter turns";
        return at + ": TA is -360 to 360 degrees";
      case DrawFault::no_text_variable:
        return at + ": X runs a text variable, and a program of statements has none that a " +
               "string can reach";
    }
    return at + " cannot be read";
  }

 private:
  std::string_view code_;
  std::vector<ProgramWarning>& out_;
  std::size_t line_start_ = 0;
  int line_ = 0;
  std::vector<Token> tokens_;
};

}  // namespace

// The counters in the list index into this code, so both must belong to the same text. Warnings
// come in the order of the statements, and within one statement the mask's come first.
std::vector<ProgramWarning> program_warnings(std::string_view code, const StatementList& list) {
  std::vector<ProgramWarning> warnings;
  TextChecker checker(code, warnings);
  for (const Statement& s : list.statements) checker.check(s);
  return warnings;
}

// Gives nothing for an unknown verb or one without a mask. Otherwise the first line shows the call
// with its present arguments, then comes one line for each described bit, set or clear, then the
// notes. The notes come from mask_slips, as in check_mask, so both report the same slips for a
// mask; slips that depend on argument values, such as a flat box, do not appear here.
std::optional<std::string> explain_mask(std::string_view verb_name, std::uint8_t mask) {
  const StatementVerb* verb = find_verb(verb_name);
  if (verb == nullptr || verb->arguments.form != ArgumentForm::masked) return std::nullopt;
  const VerbForm& form = verb->arguments;
  std::string out = std::string(verb->name) + " " + hex2(mask);
  for (const MaskedArgument* a : present_arguments(form, mask)) out += std::string(" ") + a->name;
  out += "\n";
  for (const MaskBit& b : form.bits) {
    const bool set = (mask & b.bit) != 0;
    out += "  " + hex2(b.bit) + (set ? " set    " : " clear  ") + (set ? b.set : b.clear) + "\n";
  }
  for (const std::string& slip : mask_slips(*verb, mask)) out += "note: " + slip + "\n";
  return out;
}

}  // namespace toerma
