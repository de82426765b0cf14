// toerma-pack SOURCE -o FILE: reads the text form of a program (UTF-8), refuses it with the
// line and the reason when it breaks the rules, and otherwise writes the program file.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "apps/tool-conventions/tool_command_line.h"
#include "platform/posix/output_file.h"
#include "services/program_file.h"
#include "services/program_open.h"
#include "services/program_services.h"
#include "services/program_text.h"

int main(int argc, char** argv) {
  toerma::tool::ToolCommandLine command_line(
      "toerma-pack", "Checks the text form of a program and writes its program file.");
  CLI::App& app = command_line.app();
  std::string source;
  std::string output;
  bool needs_coprocessor = false;
  bool break_ends = false;
  std::optional<std::uint32_t> memory;
  app.add_option("SOURCE", source, "the program's statements, UTF-8 text")->required();
  app.add_option("-o,--output", output,
                 "the program file to write (- for standard output): a file is replaced only "
                 "by a whole new one, a symlink's target is written, a device or a pipe is "
                 "written directly")
      ->required();
  app.add_flag("--needs-coprocessor", needs_coprocessor,
               "the program needs a numeric co-processor (flags bit 15)");
  app.add_flag("--break-ends", break_ends,
               "Ctrl+Break ends the program at its next key wait, printing step or "
               "begin_program (flags bit 14)");
  app.add_option("--memory", memory,
                 "bytes of memory the program needs (default: 66864 plus the code's length)")
      ->check(CLI::Range(std::uint64_t{0}, std::uint64_t{UINT32_MAX}));
  app.set_version_flag("--version", "toerma-pack " TOERMA_VERSION);
  if (const auto status = command_line.parse(argc, argv)) return *status;

  std::string text;
  try {
    text = toerma::read_program_text_file(source);
  } catch (const toerma::ProgramOpenError& e) {
    return command_line.fail(e.what());
  }

  toerma::PackOptions options;
  if (needs_coprocessor) options.flags |= toerma::program_flag::needs_coprocessor;
  if (break_ends) options.flags |= toerma::program_flag::break_ends;
  options.memory = memory;
  std::vector<std::uint8_t> file;
  try {
    file = toerma::pack_program_text(text, options);
  } catch (const toerma::ProgramTextError& e) {
    return command_line.fail(source + ": " + e.what());
  }

  std::string error;
  if (!toerma::write_output_file(output, file, &error, true)) {
    return command_line.fail("cannot write " + error);
  }
  return toerma::tool::success;
}
