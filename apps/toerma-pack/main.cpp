// toerma-pack SOURCE -o FILE: reads the text form of a program (UTF-8), refuses it with the
// line and the reason when it breaks the rules ("SOURCE:LINE: reason"), and otherwise writes
// the program file. --listing prints every line with the counter of its statement; --where
// tells the line of the statement that a counter of a report names.
#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "services/program_file.h"
#include "services/program_services.h"
#include "services/program_text.h"
#include "services/source_places.h"

namespace {

constexpr int bad_usage = 2;

int fail(const std::string& message) {
  std::cerr << "toerma-pack: " << message << "\n";
  return 1;
}

// The statement that `counter` names, as "SOURCE:LINE: statement".
int print_where(const std::string& source, const std::string& text, std::uint16_t counter) {
  const std::string code = toerma::encode_program_text(text);
  const toerma::StatementList list = toerma::parse_statements(code);
  if (const auto place = toerma::statement_at(list, code, counter)) {
    std::cout << source << ":" << place->line << ": " << place->text << "\n";
    return 0;
  }
  std::string message =
      source + ": no statement starts at byte " + std::to_string(counter) + " of the code";
  if (const auto before = toerma::statement_before(list, code, counter)) {
    message += " (the one before starts at " + std::to_string(before->counter) + ", " + source +
               ":" + std::to_string(before->line) + ")";
  }
  return fail(message);
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Checks the text form of a program and writes its program file."};
  std::string source;
  std::string output;
  bool needs_coprocessor = false;
  bool break_ends = false;
  std::optional<std::uint32_t> memory;
  bool listing = false;
  std::optional<std::uint16_t> where;
  app.add_option("SOURCE", source, "the program's statements, UTF-8 text")->required();
  app.add_option("-o,--output", output,
                 "the program file to write (required unless --listing or --where is given)");
  app.add_flag("--listing", listing,
               "print every line of the source after the program counter of its statement "
               "and its line number");
  app.add_option("--where", where,
                 "print SOURCE:LINE and the statement whose verb starts at this program "
                 "counter (the number after pgm-ctr: in a report)");
  app.add_flag("--needs-coprocessor", needs_coprocessor,
               "the program needs a numeric co-processor (flags bit 15)");
  app.add_flag("--break-ends", break_ends,
               "Ctrl+Break ends the program at its next key wait, printing step or "
               "begin_program (flags bit 14)");
  app.add_option("--memory", memory,
                 "bytes of memory the program needs (default: 66864 plus the code's length)")
      ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{UINT32_MAX}));
  CLI11_PARSE(app, argc, argv);
  if (output.empty() && !listing && !where) {
    std::cerr << "toerma-pack: -o FILE is required unless --listing or --where is given\n";
    return bad_usage;
  }

  std::error_code ec;
  if (std::filesystem::is_directory(source, ec)) {
    return fail("cannot read " + source + ": " + std::strerror(EISDIR));
  }
  std::ifstream in(source, std::ios::binary);
  if (!in) return fail("cannot read " + source + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return fail("cannot read " + source + ": " + std::strerror(errno));

  try {
    if (listing) std::cout << toerma::program_listing(text.str());
    if (where) {
      const int status = print_where(source, text.str(), *where);
      if (status != 0) return status;
    }
  } catch (const toerma::ProgramTextError& e) {
    return fail(source + ":" + std::to_string(e.line()) + ": " + e.reason());
  }
  if (output.empty()) return 0;

  toerma::PackOptions options;
  if (needs_coprocessor) options.flags |= toerma::program_flag::needs_coprocessor;
  if (break_ends) options.flags |= toerma::program_flag::break_ends;
  options.memory = memory;
  std::vector<std::uint8_t> file;
  try {
    file = toerma::pack_program_text(text.str(), options);
  } catch (const toerma::ProgramTextError& e) {
    return fail(source + ":" + std::to_string(e.line()) + ": " + e.reason());
  }

  // Written beside the target and renamed, so that a failed write leaves no half file.
  const std::string partial = output + ".partial";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    out.close();
    if (!out) {
      std::filesystem::remove(partial, ec);
      return fail("cannot write " + output);
    }
  }
  std::filesystem::rename(partial, output, ec);
  if (ec) {
    std::filesystem::remove(partial, ec);
    return fail("cannot write " + output);
  }
  return 0;
}
