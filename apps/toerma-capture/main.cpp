// toerma-capture: runs the whole system on the headless host with keys typed in advance, and
// writes what it showed: the graphics frame as a PNG file, the state at the end as JSON. What
// the program writes to standard output goes to this tool's standard output; the text of a
// run-time error report also goes to standard error.
//
// Exit status: as exit_status below says, and --help.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

#include "apps/host_run/host_run.h"
#include "apps/toerma-capture/capture_state.h"
#include "apps/tool-conventions/tool_command_line.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/png/frame_png.h"
#include "platform/posix/output_file.h"
#include "services/machine.h"
#include "services/program_open.h"
#include "title/title_program.h"

namespace {

using namespace toerma;

constexpr int bad_usage = tool::bad_usage;
constexpr int output_failed = tool::failure;
constexpr const char* exit_status =
    "Exit status: the program's own exit code (0), also when the keys ran out while it still "
    "waited for a key; 1 when an output cannot be written, the program's standard output "
    "included; 2 for a bad command line or bad keys.";

// A run from process start to its end (an exit code) or to a wait for a key that never comes
// (nothing): the title program, or the program of --program in its place.
using SystemRun = std::function<std::optional<int>(Machine&)>;

struct Options {
  std::string keys;
  std::string png;
  std::string state;
  std::string dir = ".";
  std::string dos_version;
  std::string program;
  std::uint32_t memory = PosixSystem::Settings{}.memory;
  bool no_coprocessor = false;
  bool monochrome = false;
};

// "N" or "N.MM": the major version and, when given, the minor.
std::optional<OsVersion> parse_version(const std::string& text) {
  OsVersion v{};
  const auto dot = text.find('.');
  auto number = [](const std::string& digits) -> std::optional<int> {
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int n = 0;
    for (char c : digits) {
      if (c < '0' || c > '9') return std::nullopt;
      n = n * 10 + (c - '0');
    }
    return n <= 255 ? std::optional<int>(n) : std::nullopt;
  };
  const auto major = number(text.substr(0, dot));
  if (!major) return std::nullopt;
  v.major = *major;
  v.minor = 0;
  if (dot != std::string::npos) {
    const auto minor = number(text.substr(dot + 1));
    if (!minor) return std::nullopt;
    v.minor = *minor;
  }
  return v;
}

// The frame to write: as it stands while the program still waits, else the last one shown
// before the display went back to its start-up mode.
bool write_png(const HeadlessDisplay& display, const std::string& path) {
  std::string error;
  bool written = false;
  if (display.in_graphics) {
    written = write_frame_png(path, display.frame, display.colours, &error);
  } else if (display.last_graphics_frame) {
    written =
        write_frame_png(path, *display.last_graphics_frame, display.last_graphics_colours, &error);
  } else {
    error = "no graphics frame to write: the program never showed the graphics screen";
  }
  if (!written) std::cerr << "toerma-capture: " << error << "\n";
  return written;
}

// "-" is standard output.
bool write_text_file(const std::string& path, const std::string& text) {
  std::string error;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  if (!write_output_file(path, {bytes, text.size()}, &error, true)) {
    std::cerr << "toerma-capture: cannot write " << error << "\n";
    return false;
  }
  return true;
}

int capture(const Options& o, const SystemRun& run) {
  std::string error;
  const auto codes = parse_key_script(o.keys, &error);
  if (!codes) {
    std::cerr << "toerma-capture: " << error << "\n";
    return bad_usage;
  }
  PosixSystem::Settings settings;
  settings.directory = o.dir;
  settings.memory = o.memory;
  settings.coprocessor = !o.no_coprocessor;
  settings.pass_stdout = true;
  if (!o.dos_version.empty()) settings.version = *parse_version(o.dos_version);

  HeadlessHost host(settings);
  host.display.monochrome = o.monochrome;
  host.keyboard.type(*codes);
  Machine m(host.host);
  const std::optional<int> exit_code = run(m);

  write_reports(host.display.reports);
  bool ok = true;
  if (const int e = host.system.stdout_failure()) {
    std::cerr << "toerma-capture: the program's standard output cannot be written: "
              << std::strerror(e) << "\n";
    ok = false;
  }
  if (!o.png.empty()) ok = write_png(host.display, o.png) && ok;
  if (!o.state.empty()) ok = write_text_file(o.state, capture_state_json(m, host, exit_code)) && ok;
  if (!ok) return output_failed;
  return exit_code.value_or(0);
}

}  // namespace

int main(int argc, char** argv) {
  // A reader of standard output that went away makes a write fail, which is reported, rather
  // than ending the tool before its other outputs are written.
  std::signal(SIGPIPE, SIG_IGN);
  tool::ToolCommandLine command_line(
      "toerma-capture",
      "Runs the title program without a display, with the keys typed in advance, and writes "
      "what it showed.",
      exit_status);
  command_line.usage_when_empty();
  CLI::App& app = command_line.app();
  Options o;
  app.add_option("--keys", o.keys,
                 "the keys, in order, as if typed before the program started: UTF-8 "
                 "characters stand for their code-page-437 codes, \\xNN for any code, \\\\ for "
                 "a backslash");
  app.add_option("--png", o.png,
                 "write the last graphics frame shown (or the frame as it stands while the "
                 "program still waits for a key) as an indexed-colour PNG file");
  app.add_option("--state", o.state,
                 "write the state at the end as a JSON file (- for standard output)");
  app.add_option("--dir", o.dir, "the current directory of the program (default: this one)")
      ->check(CLI::ExistingDirectory);
  app.add_option("--dos-version", o.dos_version,
                 "the operating-system version the program sees, N or N.MM (default 3.30)")
      ->check(CLI::Validator(
          [](std::string& text) {
            return parse_version(text) ? std::string() : "not a version N or N.MM: " + text;
          },
          "N[.MM]"));
  app.add_option("--memory", o.memory, "bytes of memory the program obtains at start")
      ->check(CLI::Range(std::uint32_t{0}, std::uint32_t{0xFFFFFFFF}));
  app.add_option("--program", o.program,
                 "run this program in place of the title program, as a launch would: a program "
                 "file, or for a name ending in .stm its text form read directly");
  app.add_flag("--no-coprocessor", o.no_coprocessor, "the machine has no numeric co-processor");
  app.add_flag("--monochrome", o.monochrome, "the display is monochrome (refuses graphics)");
  app.set_version_flag("--version", "toerma-capture " TOERMA_VERSION);
  if (const auto status = command_line.parse(argc, argv)) return *status;
  SystemRun run = run_title_system;
  if (!o.program.empty()) {
    std::shared_ptr<Program> first;
    try {
      first = open_program_for_run(o.program);
    } catch (const ProgramOpenError& e) {
      std::cerr << "toerma-capture: " << e.what() << "\n";
      return bad_usage;
    }
    run = [first](Machine& m) { return run_system(m, first); };
  }
  try {
    return capture(o, run);
  } catch (const std::exception& e) {
    std::cerr << "toerma-capture: " << e.what() << "\n";
    return output_failed;
  }
}
