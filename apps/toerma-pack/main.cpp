// toerma-pack SOURCE -o FILE: reads the text form of a program (UTF-8), refuses it with the
// line and the reason when it breaks the rules, and otherwise writes the program file.
#include <CLI/CLI.hpp>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "services/program_file.h"
#include "services/program_services.h"
#include "services/program_text.h"

namespace {

int fail(const std::string& message) {
  std::cerr << "toerma-pack: " << message << "\n";
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Checks the text form of a program and writes its program file."};
  std::string source;
  std::string output;
  bool needs_coprocessor = false;
  bool break_ends = false;
  std::optional<std::uint32_t> memory;
  app.add_option("SOURCE", source, "the program's statements, UTF-8 text")->required();
  app.add_option("-o,--output", output, "the program file to write")->required();
  app.add_flag("--needs-coprocessor", needs_coprocessor,
               "the program needs a numeric co-processor (flags bit 15)");
  app.add_flag("--break-ends", break_ends,
               "Ctrl+Break ends the program at its next key wait, printing step or "
               "begin_program (flags bit 14)");
  app.add_option("--memory", memory,
                 "bytes of memory the program needs (default: 66864 plus the code's length)")
      ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{UINT32_MAX}));
  app.set_version_flag("--version", "toerma-pack " TOERMA_VERSION);
  CLI11_PARSE(app, argc, argv);

  std::ifstream in(source, std::ios::binary);
  std::error_code ec;
  if (!in || std::filesystem::is_directory(source, ec)) return fail("cannot read " + source);
  std::ostringstream text;
  text << in.rdbuf();

  toerma::PackOptions options;
  if (needs_coprocessor) options.flags |= toerma::program_flag::needs_coprocessor;
  if (break_ends) options.flags |= toerma::program_flag::break_ends;
  options.memory = memory;
  std::vector<std::uint8_t> file;
  try {
    file = toerma::pack_program_text(text.str(), options);
  } catch (const toerma::ProgramTextError& e) {
    return fail(source + ": " + e.what());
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
