// Reading a verb's arguments by its form.
#include "services/statement_forms.h"

#include "services/statement_parser.h"

namespace toerma::statement_text {
namespace {

// Works in two passes: the first collects the arguments the mask calls for, the second reads them.
// Counting in between lets a message name the first argument that is missing or too many before
// any value is read. Slots whose bit is clear are left as they were in s.
void read_masked(const Arguments& args, std::span<const MaskedArgument> forms, Statement& s) {
  // Must come before mask(0), because at does not check its index and would read past the last
  // token.
  if (args.count() == 0) args.fail("the mask is missing");
  s.mask = args.mask(0);
  std::vector<const MaskedArgument*> present;
  std::string list;
  for (const MaskedArgument& a : forms) {
    if (a.bit != 0 && !(s.mask & a.bit)) continue;
    present.push_back(&a);
    // Appended piece by piece: a literal put before a temporary string makes GCC 12 at -O3
    // warn of overlapping copies (-Wrestrict) inside the standard library, falsely.
    if (!list.empty()) list += ' ';
    list += a.name;
  }
  const std::string mask_text = "mask " + args.at(0).text;
  // count() includes the mask, so count() - 1 is the number of arguments given and also the index
  // of the first missing one: with three asked for and two given, present[2] is named.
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
        // Argument i of the collected ones is word i + 1 after the verb, while its slot comes from
        // the form. The slot must therefore lie inside the array of its kind.
        s.reals[static_cast<std::size_t>(a.slot)] = args.real(i + 1, a.name);
        break;
      case MaskedArgument::integer:
        s.integers[static_cast<std::size_t>(a.slot)] = args.int16(i + 1, a.name);
        break;
      case MaskedArgument::style:
        // A style shares the integer slots but is read as unsigned: 0xFFFF is accepted as 65535,
        // where int16 would refuse it, and a negative value is refused.
        s.integers[static_cast<std::size_t>(a.slot)] = args.integer(i + 1, a.name, 0, 65535);
        break;
    }
  }
}

// Up to names.size() integers, each of which may be "-".
void read_optional_integers(const Arguments& args, std::span<const char* const> names,
                            Statement& s) {
  if (args.count() > names.size()) {
    args.fail("takes at most " + std::to_string(names.size()) + " arguments, found " +
              std::to_string(args.count()));
  }
  for (std::size_t i = 0; i < args.count(); ++i) {
    const Token& t = args.at(i);
    // A bare "-" leaves its slot untouched but still uses up the position: "- 5" sets only
    // integers[1]. A quoted one goes on to int16, which refuses it as a string.
    if (!t.string && t.text == "-") continue;
    s.integers[i] = args.int16(i, names[i]);
  }
}

}  // namespace

// Each form checks its count before it touches an argument, since at has no bounds check. The
// order of the calls to names.variable matters too: variables are numbered on first use, so the
// first one written gets its number first.
void read_arguments(const VerbForm& form, const Arguments& args, Statement& s,
                    StatementNames& names) {
  switch (form.form) {
    case ArgumentForm::nothing:
      args.expect_count(0, "");
      break;
    case ArgumentForm::optional_integers:
      read_optional_integers(args, form.integers, s);
      break;
    case ArgumentForm::masked:
      read_masked(args, form.masked, s);
      break;
    case ArgumentForm::one_string:
      args.expect_count(1, "one string");
      s.text = TextValue(args.string(0, "the argument"));
      break;
    case ArgumentForm::variable_and_value:
      args.expect_count(2, "a variable and a string or another variable");
      s.variable = names.variable(args.name(0, "the variable"));
      // The quotes decide: a quoted word is a constant kept in text, an unquoted one must be a
      // name and sets source_variable. Only one of the two is set.
      if (args.at(1).string) {
        s.text = TextValue(args.at(1).text);
      } else {
        s.source_variable = names.variable(args.name(1, "the value"));
      }
      break;
    case ArgumentForm::variable_and_count:
      args.expect_count(2, "a variable and a count");
      s.variable = names.variable(args.name(0, "the variable"));
      s.integers[0] = args.int16(1, "the count");
      break;
    case ArgumentForm::one_variable:
      args.expect_count(1, "one variable");
      s.variable = names.variable(args.name(0, "the variable"));
      break;
    case ArgumentForm::variable_string_label:
      args.expect_count(3, "a variable, a string and a label");
      s.variable = names.variable(args.name(0, "the variable"));
      s.text = TextValue(args.string(1, "the value compared"));
      names.jump_to(args.name(2, "the label"));
      break;
    case ArgumentForm::one_label:
      args.expect_count(1, "one label");
      names.jump_to(args.name(0, "the label"));
      break;
  }
}

}  // namespace toerma::statement_text
