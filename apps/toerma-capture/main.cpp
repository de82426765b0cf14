// toerma-capture: runs the whole system on the headless host with keys typed in advance, and
// writes what it showed: the graphics frame as a PNG file, the state at the end as JSON, the run
// as an animated GIF. What the program writes to standard output goes to this tool's standard
// output; the text of a run-time error report also goes to standard error.
//
// For a program run from its text form, a located error's report is followed on standard error
// by a line of the tool's own that names the statement: "toerma-capture: FILE:LINE: run-time
// error 5 (an argument outside what the service accepts) in: locate_text 30 1".
//
// Exit status: as exit_status below says, and --help.
#include <csignal>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "apps/composition/compose_run.h"
#include "apps/composition/run_reports.h"
#include "apps/toerma-capture/capture_recording.h"
#include "apps/toerma-capture/capture_state.h"
#include "apps/toerma-capture/trace_output.h"
#include "apps/tool-conventions/run_options.h"
#include "apps/tool-conventions/tool_command_line.h"
#include "base/shown_name.h"
#include "platform/headless/headless_host.h"
#include "platform/headless/key_script.h"
#include "platform/png/frame_png.h"
#include "platform/posix/output_file.h"
#include "platform/posix/standard_descriptors.h"
#include "platform/recording/gif_recording.h"
#include "services/machine.h"
#include "services/program_open.h"
#include "services/run_system.h"
#include "services/source_places.h"
#include "services/statement_program.h"
#include "services/statement_trace.h"
#include "title/title_program.h"

namespace {

using namespace toerma;

constexpr int bad_usage = tool::bad_usage;
constexpr int output_failed = tool::failure;
constexpr int ended_with_report = 3;
// The statements a run may take by default: this many of the cheapest statement (a jump to
// itself) take about three seconds on a current PC, and any drawing takes far longer, so only a
// program that computes for seconds without waiting for a key meets it.
constexpr std::uint64_t default_max_statements = 1'000'000'000;
constexpr const char* exit_status =
    "Exit status: the program's own exit code (0), also when the keys ran out while it still "
    "waited for a key; 3 when the run ended with a run-time error report (the outputs are "
    "written all the same, but for a frame when the graphics screen was never shown); 1 when "
    "an output cannot be written, the program's standard output included, or the run was "
    "stopped at --max-statements; 2 for a bad command line, bad keys, or a program that cannot "
    "be read or is refused.";

// The signal that asked the run to end, or 0.
volatile std::sig_atomic_t end_signal = 0;

void on_end_signal(int signal) {
  end_signal = signal;
}

// SIGINT, SIGTERM and SIGHUP end the run between its statements, and the tool then takes its
// unfinished outputs away and ends by that signal; a second one ends the tool at once. A
// signal ignored when the tool started (SIGINT of a background job) stays ignored.
void end_runs_on_signals() {
  for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction before {};
    if (::sigaction(s, nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
    struct sigaction on_end {};
    on_end.sa_handler = on_end_signal;
    on_end.sa_flags = SA_RESETHAND;
    sigemptyset(&on_end.sa_mask);
    ::sigaction(s, &on_end, nullptr);
  }
}

struct Options {
  std::string keys;
  std::string png;
  std::string state;
  std::string trace;
  std::string record;
  std::string record_scale = "1x1";
  std::string program;
  std::uint64_t max_statements = default_max_statements;
  std::shared_ptr<const StatementProgram> text_program;  // --program of a text form
  tool::RunOptions run;
  bool monochrome = false;
  bool after_title = false;
};

// The outputs a run writes, by option: no two may name one file, and none the program run.
constexpr std::pair<const char*, std::string Options::*> outputs[] = {
    {"--png", &Options::png},
    {"--state", &Options::state},
    {"--trace", &Options::trace},
    {"--record", &Options::record},
};

// The frame to write: as it stands while the program still waits, else the last one shown
// before the display went back to its start-up mode; nothing when the program never showed the
// graphics screen.
const FramePixels* frame_to_write(const HeadlessDisplay& display, const ShownColours** colours) {
  if (display.in_graphics) {
    *colours = &display.colours;
    return &display.frame;
  }
  if (display.last_graphics_frame) {
    *colours = &display.last_graphics_colours;
    return &*display.last_graphics_frame;
  }
  return nullptr;
}

// Whether the output at path is one of the run's inputs, which it must not replace: then it is
// told, and not written.
bool is_an_input(const std::string& path, const std::vector<std::string>& inputs) {
  const auto input = output_is_input(path, inputs, true);
  if (input) {
    std::cerr << "toerma-capture: not writing " << shown_name(path)
              << ": it is the same file as the program " << shown_name(*input) << "\n";
  }
  return input.has_value();
}

// "-" is standard output.
bool write_output(const std::string& path, std::span<const std::uint8_t> bytes,
                  const std::vector<std::string>& inputs) {
  if (is_an_input(path, inputs)) return false;
  std::string error;
  if (!write_output_file(path, bytes, &error, true)) {
    std::cerr << "toerma-capture: cannot write " << error << "\n";
    return false;
  }
  return true;
}

bool write_text_file(const std::string& path, const std::string& text,
                     const std::vector<std::string>& inputs) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  return write_output(path, {bytes, text.size()}, inputs);
}

// Writes an output made from the frame the run leaves (frame_to_write) by `make`, which gives
// its bytes, or nothing with the reason in its last argument. After a report that came before
// the graphics screen, no frame exists: the run's status says what happened, and the file is not
// written.
template <class Make>
bool write_frame_output(const std::string& path, const HeadlessDisplay& display, bool reported,
                        const std::vector<std::string>& inputs, Make make) {
  const ShownColours* colours = nullptr;
  const FramePixels* frame = frame_to_write(display, &colours);
  if (!frame) {
    std::cerr << "toerma-capture: no graphics frame exists, so " << shown_name(path)
              << " is not written: the program never showed the graphics screen\n";
    return reported;
  }
  std::string error;
  const std::optional<std::vector<std::uint8_t>> bytes = make(*frame, *colours, &error);
  if (!bytes) {
    std::cerr << "toerma-capture: " << shown_name(path) << ": " << error << "\n";
    return false;
  }
  return write_output(path, *bytes, inputs);
}

std::optional<std::vector<std::uint8_t>> png_of(const FramePixels& frame,
                                                const ShownColours& colours, std::string* error) {
  std::vector<std::uint8_t> png = frame_png_bytes(frame, colours);
  if (png.empty()) {
    *error = "cannot make the PNG";
    return std::nullopt;
  }
  return png;
}

// The run on the machine composed for it, and its outputs; gives the tool's status. The first
// program is handed to the run: the title program keeps its text in the machine's store, so
// only the run may hold it.
int capture_run(const Options& o, std::shared_ptr<Program> first, HeadlessDevices& devices,
                Machine& m, const PosixSystem& system) {
  std::string error;
  if (o.max_statements > 0) m.statement_budget = o.max_statements;
  std::optional<CaptureRecording> recording;
  if (!o.record.empty())
    devices.watch(&recording.emplace(*parse_pixel_scale(o.record_scale), devices.display, m));
  std::unique_ptr<TraceOutput> trace_output;
  std::optional<StatementTrace> trace;
  if (!o.trace.empty()) {
    auto out = OutputFile::open(o.trace, &error, true);
    if (!out) {
      std::cerr << "toerma-capture: cannot write " << error << "\n";
      return output_failed;
    }
    trace_output = std::make_unique<TraceOutput>(std::move(out));
    m.trace = &trace.emplace(trace_output->stream());
  }
  std::optional<int> exit_code;
  bool stopped = false;
  bool ok = true;
  // The run's inputs: the program of --program and every program file the run launched.
  const auto run_inputs = [&] {
    std::vector<std::string> inputs = system.files_opened();
    if (!o.program.empty()) inputs.push_back(o.program);
    return inputs;
  };
  try {
    try {
      exit_code = run_system(m, std::move(first));
    } catch (const StatementBudgetSpent&) {
      stopped = true;
    }
    if (trace && !end_signal) {
      trace->finish(m, !exit_code && !stopped);
      if (is_an_input(o.trace, run_inputs())) {
        ok = false;  // the unfinished output leaves the file as it was
      } else {
        trace_output->finish();
      }
    }
  } catch (const TraceWriteFailed& e) {
    // The run ends at the first line that cannot be written; a file it was to replace stays.
    std::cerr << "toerma-capture: cannot write " << e.what() << "\n";
    ok = false;
  }
  trace_output.reset();  // unfinished, it takes its new file away
  if (const int s = end_signal) {
    std::cerr << "toerma-capture: the run was ended by a signal (" << strsignal(s)
              << "); nothing more is written\n";
    std::signal(s, SIG_DFL);
    std::raise(s);
    return output_failed;
  }
  const std::vector<std::string> inputs = run_inputs();

  write_reports(devices.display.reports);
  if (o.text_program) {
    if (const auto place = report_place(m, *o.text_program, o.program)) {
      std::cerr << "toerma-capture: " << *place << "\n";
    }
  }
  if (stopped) {
    std::cerr << "toerma-capture: the run was stopped after " << o.max_statements
              << " statements (--max-statements); the outputs show the last frame shown\n";
    ok = false;
  }
  if (const int e = system.stdout_failure()) {
    std::cerr << "toerma-capture: the program's standard output cannot be written: "
              << std::strerror(e) << "\n";
    ok = false;
  }
  const bool reported = m.errors.reported.has_value();
  if (!o.png.empty()) {
    ok = write_frame_output(o.png, devices.display, reported, inputs, png_of) && ok;
  }
  if (recording) {
    devices.watch(nullptr);
    const auto gif = [&](const FramePixels& frame, const ShownColours& colours, std::string* e) {
      return recording->finish(frame, colours, e);
    };
    ok = write_frame_output(o.record, devices.display, reported, inputs, gif) && ok;
  }
  if (!o.state.empty()) {
    const std::string state = capture_state_json(m, devices.display, system, exit_code, stopped);
    ok = write_text_file(o.state, state, inputs) && ok;
  }
  if (!ok) return output_failed;
  if (reported) return ended_with_report;
  return exit_code.value_or(0);
}

int capture(const Options& o, std::shared_ptr<Program> first) {
  std::string error;
  const auto codes = parse_key_script(o.keys, &error);
  if (!codes) {
    std::cerr << "toerma-capture: " << error << "\n";
    return bad_usage;
  }
  const RunSettings settings = tool::run_settings(o.run);
  HeadlessDevices devices;
  devices.display.monochrome = o.monochrome;
  devices.keyboard.type(*codes);
  devices.keyboard.end_signal = &end_signal;
  if (settings.pace == Pace::pc)
    devices.display.live_frames_per_second = CaptureRecording::live_frames_per_second;
  const RunDevices run_devices{devices.display, devices.keyboard, devices.sound};
  return compose_run(run_devices, settings, [&](Machine& m, const PosixSystem& system) {
    return capture_run(o, std::move(first), devices, m, system);
  });
}

}  // namespace

int main(int argc, char** argv) {
  toerma::hold_standard_descriptors();
  // A reader of standard output that went away makes a write fail, which is reported, rather
  // than ending the tool before its other outputs are written.
  std::signal(SIGPIPE, SIG_IGN);
  end_runs_on_signals();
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
  tool::add_output_option(app, "--png", o.png,
                          "write the last graphics frame shown (or the frame as it stands while "
                          "the program still waits for a key) as an indexed-colour PNG file");
  tool::add_output_option(app, "--record", o.record,
                          "write an animated GIF of the run: every frame the display showed, "
                          "each for as long as it stayed, a frame seen at a key wait for 1.5 "
                          "seconds, and last the frame of --png");
  app.add_option("--record-scale", o.record_scale,
                 "make each pixel of the recording W by H pixels of the GIF (1 to 12 each, "
                 "default 1x1); 5x6 gives the 4:3 view of the PC's screen, 1600x1200")
      ->check(CLI::Validator(
          [](std::string& text) {
            return parse_pixel_scale(text) ? std::string()
                                           : "not a scale WxH of 1 to 12 each: " + text;
          },
          "WxH"))
      ->needs("--record");
  tool::add_output_option(app, "--state", o.state, "write the state at the end as a JSON file");
  tool::add_output_option(app, "--trace", o.trace,
                          "write one JSON object a line for every statement a program of "
                          "statements runs: counter, line, verb, arguments, keys read, fault "
                          "left pending, error reported",
                          "; a file is replaced once the run is over, and the run stops at the "
                          "first line that cannot be written");
  app.add_option("--max-statements", o.max_statements,
                 "stop a run of programs of statements after this many statements (0: no "
                 "limit; default " +
                     std::to_string(default_max_statements) +
                     ", which only a program that computes for many seconds without waiting "
                     "for a key meets): the run stops, the outputs show the last frame shown, "
                     "and the status is 1 with a message");
  tool::add_run_options(app, o.run);
  app.add_option("--program", o.program,
                 "run this program in place of the title program, as a launch would: a program "
                 "file, or for a name ending in .stm its text form read directly");
  app.add_flag("--monochrome", o.monochrome, "the display is monochrome (refuses graphics)");
  app.add_flag("--after-title", o.after_title,
               "start the program of --program on the title picture, as C or E at the title "
               "would start it (as toerma-run does)")
      ->needs("--program");
  if (const auto status = command_line.parse(argc, argv)) return *status;
  if (!o.record.empty() && !gif_recording_available()) {
    std::cerr << "toerma-capture: --record: this build makes no GIF files\n";
    return bad_usage;
  }
  for (auto a = std::begin(outputs); a != std::end(outputs); ++a) {
    for (auto b = a + 1; b != std::end(outputs); ++b) {
      const std::string& first_path = o.*a->second;
      const std::string& second_path = o.*b->second;
      if (first_path.empty() || second_path.empty()) continue;
      if (outputs_are_one_file(first_path, second_path, true)) {
        std::cerr << "toerma-capture: " << a->first << " and " << b->first
                  << " name the same file: " << shown_name(second_path) << "\n";
        return bad_usage;
      }
    }
  }
  std::shared_ptr<Program> first = std::make_shared<TitleProgram>();
  // Refused before the run when the output is the program named; a program file the run
  // launches is known only after it, and refused then.
  for (const auto& output : outputs) {
    const std::string& path = o.*output.second;
    if (!path.empty() && !o.program.empty() && is_an_input(path, {o.program})) {
      return output_failed;
    }
  }
  if (!o.program.empty()) {
    try {
      first = open_program_for_run(o.program);
      o.text_program = std::dynamic_pointer_cast<const StatementProgram>(first);
    } catch (const ProgramOpenError& e) {
      std::cerr << "toerma-capture: " << e.what() << "\n";
      return bad_usage;
    }
    if (o.after_title) first = std::make_shared<TitleThenProgram>(first);
  }
  try {
    return capture(o, std::move(first));
  } catch (const std::exception& e) {
    std::cerr << "toerma-capture: " << e.what() << "\n";
    return output_failed;
  }
}
