// toerma-run [PROGRAM]: shows a program as a launch from the title would start it, in a window
// when a display is available, else in the terminal: on the title picture, after the same
// start-up checks, with no menu before it. PROGRAM is a text form (a name ending in .stm) or a
// program file; without one the title program runs as toerma runs it, menu and all. --pace pc
// runs at about the original PC's pace. A located run-time error of a text form is followed on
// standard error, after the system's report, by "toerma-run: FILE:LINE: run-time error N (meaning)
// in: STATEMENT".
// With --watch, the program runs again each time its file is saved, in the same window.
//
// Exit status: the program's exit code (0); 3 when the run ended with a run-time error report;
// 1 when there is no display and no terminal; 2 for a bad command line or a program that
// cannot be read or is refused.
#include <memory>
#include <string>

#include "apps/composition/compose_run.h"
#include "apps/composition/run_reports.h"
#include "apps/screen-devices/open_screen.h"
#include "apps/toerma-run/watched_run.h"
#include "apps/tool-conventions/run_options.h"
#include "apps/tool-conventions/tool_command_line.h"
#include "platform/posix/standard_descriptors.h"
#include "services/program_open.h"
#include "services/run_system.h"
#include "services/source_places.h"
#include "services/statement_program.h"
#include "title/title_program.h"

namespace {

using namespace toerma;

constexpr int no_display = tool::failure;
constexpr int ended_with_report = 3;
constexpr const char* exit_status =
    "Exit status: the program's exit code (0); 3 when the run ended with a run-time error "
    "report; 1 when there is no display and no terminal; 2 for a bad command line or a "
    "program that cannot be read or is refused.";

}  // namespace

int main(int argc, char** argv) {
  toerma::hold_standard_descriptors();
  tool::ToolCommandLine command_line(
      "toerma-run",
      "Shows a program in a window, or in the terminal where there is no display, as C or E at "
      "the title would start it, without packing it and without the menu; without a program, "
      "the title program with its menu, as toerma shows it.",
      exit_status);
  CLI::App& app = command_line.app();
  std::string path;
  tool::RunOptions run_options;
  bool no_title = false;
  bool watch = false;
  CLI::Option* program_option = app.add_option(
      "PROGRAM", path, "a program file, or for a name ending in .stm its text form read directly");
  tool::add_run_options(app, run_options);
  app.add_flag("--no-title", no_title,
               "start on the text screen of the start-up instead of the title picture, as "
               "toerma-capture --program does")
      ->needs(program_option);
  app.add_flag("--watch", watch,
               "run the program again each time its file is saved, in the same window or "
               "terminal; a text that is refused then is reported and the last picture stays. "
               "Between runs Q, Esc or Ctrl+C ends it, as does closing the window");
  if (const auto status = command_line.parse(argc, argv)) return *status;
  if (watch && path.empty()) return command_line.usage_error("--watch needs a PROGRAM to watch");

  std::shared_ptr<Program> program;
  if (!path.empty()) {
    try {
      program = open_program_for_run(path);
    } catch (const ProgramOpenError& e) {
      command_line.fail(e.what());
      return tool::bad_usage;
    }
  }
  // The title program's menu keeps its text in the machine's store: only the run holds it.
  const auto first_of = [no_title](std::shared_ptr<Program> opened) -> std::shared_ptr<Program> {
    if (!opened) return std::make_shared<TitleProgram>();
    if (no_title) return opened;
    return std::make_shared<TitleThenProgram>(std::move(opened));
  };
  const auto closing_line = [&path](const Machine& m,
                                    const Program* opened) -> std::optional<std::string> {
    const auto* text_program = dynamic_cast<const StatementProgram*>(opened);
    if (!text_program) return std::nullopt;
    const auto line = report_place(m, *text_program, path);
    if (!line) return std::nullopt;
    return "toerma-run: " + *line;
  };

  std::string refusal;
  // The terminal's hint names the menu's keys only when the title's menu runs (no PROGRAM).
  std::unique_ptr<OpenedDevices> devices =
      open_screen(refusal, program ? HintKeys::program : HintKeys::menu);
  if (!devices) {
    command_line.fail(refusal.empty() ? "no display and no terminal to show the program on"
                                      : refusal);
    return no_display;
  }
  const RunSettings settings = tool::run_settings(run_options);
  if (watch) {
    const WatchedRun how{path, first_of, settings, [&](const Machine& m, const Program& opened) {
                           return closing_line(m, &opened);
                         }};
    const std::optional<int> status = run_watched(std::move(devices), program, how);
    return status.value_or(tool::failure);
  }
  std::optional<std::string> line;
  // Both hosts' keyboards never run out of keys, so the run always ends with a code.
  const int status = compose_run(*devices, settings, [&](Machine& m, PosixSystem&) {
    const int code = run_system(m, first_of(program)).value_or(0);
    line = closing_line(m, program.get());
    return m.errors.reported ? ended_with_report : code;
  });
  close_and_write_reports(std::move(devices));
  if (line) write_tool_line(*line);
  return status;
}
