// toerma-pack SOURCE -o FILE: reads the text form of a program (UTF-8), refuses it with the
// line and the reason when it breaks the rules ("SOURCE:LINE: reason"), and otherwise writes
// the program file. --listing prints every line with the counter of its statement; --where
// tells the line of the statement that a counter of a report names. A text that is accepted
// but cannot do what was meant (a draw-command string that can never be read, a likely slip)
// is warned of as "SOURCE:LINE:COLUMN: warning: ..." and still packed; --explain VERB MASK
// says what a mask means.
#include <bit>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "apps/tool-conventions/tool_command_line.h"
#include "base/shown_name.h"
#include "platform/posix/output_file.h"
#include "platform/posix/standard_descriptors.h"
#include "services/program_file.h"
#include "services/program_open.h"
#include "services/program_services.h"
#include "services/program_text.h"
#include "services/program_warnings.h"
#include "services/source_places.h"

namespace {

// The statement that `counter` names, as "SOURCE:LINE: statement".
int print_where(const toerma::tool::ToolCommandLine& command_line, const std::string& source,
                const std::string& text, std::uint16_t counter) {
  // A counter is a byte offset into the encoded code, not into the text, so the text is encoded
  // first and the statements are parsed from that result. A ProgramTextError raised on the way is
  // left to main, which adds the source and line.
  const std::string code = toerma::encode_program_text(text);
  const toerma::StatementList list = toerma::parse_statements(code);
  if (const auto place = toerma::statement_at(list, code, counter)) {
    std::cout << source << ":" << place->line << ": " << place->text << "\n";
    return toerma::tool::success;
  }
  // Reached when the counter falls inside a statement or outside the code. With statements
  // starting at 0 and 12, a counter of 7 names neither, and the message offers the one at 0 as the
  // nearest before it.
  std::string message =
      source + ": no statement starts at byte " + std::to_string(counter) + " of the code";
  // There may be no earlier statement; the message then ends without the hint.
  if (const auto before = toerma::statement_before(list, code, counter)) {
    message += " (the one before starts at " + std::to_string(before->counter) + ", " + source +
               ":" + std::to_string(before->line) + ")";
  }
  return command_line.fail(message);
}

// The warnings about the text, on standard error; true when there were any.
bool print_warnings(const toerma::tool::ToolCommandLine& command_line, const std::string& source,
                    const std::string& text) {
  // The text has not been checked when this runs, so a text that breaks the rules throws from here
  // and the caller must catch it.
  const std::string code = toerma::encode_program_text(text);
  const auto warnings = toerma::program_warnings(code, toerma::parse_statements(code));
  for (const toerma::ProgramWarning& w : warnings) {
    // Standard error keeps the warnings out of a program file that -o sends to /dev/stdout.
    std::cerr << command_line.name() << ": " << source << ":" << w.line << ":" << w.column
              << ": warning: " << w.message << "\n";
  }
  return !warnings.empty();
}

// Checks the mask by hand, then has explain_mask word its meaning for the verb. Both entries of
// `explain` are read without a size check: the option is declared with expected(2), and main calls
// this only when the list is not empty.
int print_explanation(const toerma::tool::ToolCommandLine& command_line,
                      const std::vector<std::string>& explain) {
  const std::string& mask = explain[1];
  // isxdigit is undefined for negative values, which a byte of a non-ASCII character can be where
  // char is signed; hence the cast.
  const auto digit = [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; };
  // stoi alone would be too lenient: it skips leading blanks, takes a sign or 0x, and stops
  // quietly at the first character that does not fit.
  if (mask.size() != 2 || !digit(mask[0]) || !digit(mask[1])) {
    return command_line.usage_error(
        "--explain: the mask must be exactly two hexadecimal "
        "digits, not '" +
        mask + "'");
  }
  // Two hexadecimal digits give at most FF, 255, so the conversion cannot throw and the cast loses
  // nothing: "1f" becomes 31.
  const auto value = static_cast<std::uint8_t>(std::stoi(mask, nullptr, 16));
  const auto text = toerma::explain_mask(explain[0], value);
  if (!text) {
    return command_line.usage_error("--explain: '" + explain[0] +
                                    "' takes no mask (draw_line, draw_circle and fill_area do)");
  }
  std::cout << *text;
  return command_line.written_to_standard_output();
}

// The flags of the program file's header that options set: the option, its bit, what it means.
struct HeaderFlagOption {
  const char* option;
  // A mask with a single bit set, since the help text derives the bit's number from its trailing
  // zeros.
  std::uint16_t bit;
  const char* meaning;
};
// Both the registration of the options and the packing loop walk this table, so a new flag needs
// only a row here.
constexpr HeaderFlagOption header_flag_options[] = {
    {"--needs-coprocessor", toerma::program_flag::needs_coprocessor,
     "the program needs a numeric co-processor"},
    {"--break-ends", toerma::program_flag::break_ends,
     "Ctrl+Break ends the program when it starts, reads keys or prints"},
};

}  // namespace

// Goes from the cheapest refusal to the only lasting effect: command line, source, listing and
// lookup, warnings, packing, and the write last. Each earlier failure returns before the output
// file is touched.
int main(int argc, char** argv) {
  toerma::hold_standard_descriptors();
  toerma::tool::ToolCommandLine command_line(
      "toerma-pack", "Checks the text form of a program and writes its program file.");
  CLI::App& app = command_line.app();
  std::string source;
  std::string output;
  // Runs parallel to header_flag_options by index. The parser stores into these elements, so they
  // must outlive the call to parse.
  bool header_flags[std::size(header_flag_options)] = {};
  std::optional<std::uint32_t> memory;
  bool listing = false;
  // Optional because 0 is a real counter, that of a statement at the very start of the code.
  std::optional<std::uint16_t> where;
  bool warnings_as_errors = false;
  std::vector<std::string> explain;
  app.add_option("SOURCE", source, "the program's statements, UTF-8 text");
  toerma::tool::add_output_option(
      app, "-o,--output", output, "the program file to write",
      ": a file is replaced only by a whole new one, a device or a pipe is written directly, "
      "/dev/stdout or /dev/fd/N writes into that descriptor as it was opened; never SOURCE "
      "itself; required unless --listing or --where is given");
  app.add_flag("--listing", listing,
               "print every line of the source after the program counter of its statement "
               "and its line number");
  app.add_option("--where", where,
                 "print SOURCE:LINE and the statement whose verb starts at this program "
                 "counter (the number after pgm-ctr: in a report)");
  for (std::size_t i = 0; i < std::size(header_flag_options); ++i) {
    const HeaderFlagOption& flag = header_flag_options[i];
    // A mask of 0x0004 has two trailing zeros and is shown as "flags bit 2".
    app.add_flag(flag.option, header_flags[i],
                 std::string(flag.meaning) + " (flags bit " +
                     std::to_string(std::countr_zero(flag.bit)) + ")");
  }
  app.add_flag("--warnings-as-errors", warnings_as_errors,
               "end with status 1 when the text draws a warning (a draw-command string that "
               "can never be read, a likely slip); the file is not written then");
  app.add_option("--explain", explain,
                 "print what MASK (two hexadecimal digits) means to VERB, bit by bit, and the "
                 "arguments the statement then takes; no SOURCE is read")
      ->expected(2)
      ->type_name("VERB MASK");
  app.add_option("--memory", memory,
                 "bytes of memory the program needs (default: 66864 plus the code's length)")
      ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{UINT32_MAX}));
  if (const auto status = command_line.parse(argc, argv)) return *status;
  // Comes before the check for SOURCE, which is why SOURCE is not declared as required to the
  // parser.
  if (!explain.empty()) return print_explanation(command_line, explain);
  if (source.empty()) return command_line.usage_error("SOURCE is required");
  const std::string shown = toerma::shown_name(source);  // as messages show it
  if (output.empty() && !listing && !where) {
    return command_line.usage_error("-o FILE is required unless --listing or --where is given");
  }

  if (!output.empty()) {
    // Must precede the write, which would otherwise replace the text being packed.
    if (const auto input = toerma::output_is_input(output, {source}, true)) {
      return command_line.fail("not writing " + toerma::shown_name(output) +
                               ": it is the same file as the source " + toerma::shown_name(*input));
    }
  }

  std::string text;
  try {
    text = toerma::read_program_text_file(source);
  } catch (const toerma::ProgramOpenError& e) {
    return command_line.fail(e.what());
  }

  try {
    if (listing) std::cout << toerma::program_listing(text);
    if (where) {
      const int status = print_where(command_line, shown, text, *where);
      // A counter that names no statement ends the run here, even when -o was given.
      if (status != toerma::tool::success) return status;
    }
  } catch (const toerma::ProgramTextError& e) {
    return command_line.fail(shown + ":" + std::to_string(e.line()) + ": " + e.reason());
  }
  if (listing || where) {
    const int status = command_line.written_to_standard_output();
    if (status != toerma::tool::success) return status;
  }
  // With only --listing or --where, no warnings are printed and nothing is packed.
  if (output.empty()) return toerma::tool::success;

  try {
    // The order of the operands matters: the warnings are printed whether or not the option is
    // set, and the option decides only whether they stop the run.
    if (print_warnings(command_line, shown, text) && warnings_as_errors) {
      return toerma::tool::failure;
    }
  } catch (const toerma::ProgramTextError&) {
    // refused below, with its place
  }
  toerma::PackOptions options;
  for (std::size_t i = 0; i < std::size(header_flag_options); ++i) {
    if (header_flags[i]) options.flags |= header_flag_options[i].bit;
  }
  // Left unset without --memory, so packing can tell that from an explicit 0.
  options.memory = memory;
  std::vector<std::uint8_t> file;
  try {
    // The whole file is built in memory first, so a refused text leaves an existing output as it
    // was.
    file = toerma::pack_program_text(text, options);
  } catch (const toerma::ProgramTextError& e) {
    return command_line.fail(shown + ":" + std::to_string(e.line()) + ": " + e.reason());
  }

  std::string error;
  if (!toerma::write_output_file(output, file, &error, true)) {
    return command_line.fail("cannot write " + error);
  }
  return toerma::tool::success;
}
