// The page where authors write a program (play.html, play.js): the entry points it calls. The
// text is read by the same reader as toerma-pack's and run as toerma-capture --program runs it,
// from process start on a machine of its own, with the canvas's keys; a run-time error's
// report is followed by the tools' FILE:LINE line. Results go back through Module.page.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "apps/toerma-web/page_run.h"
#include "platform/browser/browser_host.h"
#include "services/program_file.h"
#include "services/program_open.h"
#include "services/program_text.h"
#include "services/program_warnings.h"
#include "services/run_system.h"
#include "services/source_places.h"
#include "services/statement_program.h"
#include "title/title_program.h"

namespace {

using namespace toerma;

// The name the page gives the text in its messages, as the tools give the source's path.
constexpr std::string_view source_name = "program.stm";

EM_JS(void, page_refuse_text, (int line, const char* message),
      { Module.page.refuseText(line, UTF8ToString(message)); });
EM_JS(void, page_take_program_file, (const std::uint8_t* bytes, int size),
      { Module.page.takeProgramFile(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, page_run_ended, (int code, int line, const char* place),
      { Module.page.runEnded(code, line, UTF8ToString(place)); });
EM_JS(void, page_explained, (const char* text), { Module.page.explained(UTF8ToString(text)); });

// The devices of the last run stay open after it, so that the page's screenshot
// (toerma_screenshot) still takes its last frame; the next run closes them first.
std::unique_ptr<OpenedDevices> last_devices;

std::string_view text_of(const char* utf8, int size) {
  return {utf8, static_cast<std::size_t>(size > 0 ? size : 0)};
}

// The program of a text, or nothing when it is refused: then the page has the line (0 for the
// text as a whole) and the message, in the words of toerma-pack.
std::shared_ptr<StatementProgram> read_for_page(std::string_view text) {
  if (text.size() > longest_program_text) {
    page_refuse_text(0, (std::string(source_name) + ": longer than any program's text can be (" +
                         std::to_string(longest_program_text) + " bytes)")
                            .c_str());
    return nullptr;
  }
  try {
    return read_program_text(text);
  } catch (const ProgramTextError& e) {
    page_refuse_text(
        e.line(),
        (std::string(source_name) + ":" + std::to_string(e.line()) + ": " + e.reason()).c_str());
    return nullptr;
  }
}

}  // namespace

// The program file that toerma-pack makes of the text without options, handed to the page.
extern "C" EMSCRIPTEN_KEEPALIVE void toerma_play_pack(const char* utf8, int size) {
  const std::string_view text = text_of(utf8, size);
  if (!read_for_page(text)) return;
  const std::vector<std::uint8_t> file = pack_program_text(text, PackOptions{});
  page_take_program_file(file.data(), static_cast<int>(file.size()));
}

// Runs the text from process start, or on the title picture as the key C starts a program; the
// keys are those typed on the canvas. The page hears of the end through runEnded: the exit code
// (-1 when the text was refused and nothing ran) and, after a located run-time error, its line
// and the tools' FILE:LINE line.
extern "C" EMSCRIPTEN_KEEPALIVE void toerma_play_run(const char* utf8, int size, int after_title) {
  const std::shared_ptr<StatementProgram> program = read_for_page(text_of(utf8, size));
  if (!program) {
    page_run_ended(-1, 0, "");
    return;
  }
  last_devices.reset();
  last_devices = open_browser("#screen");
  std::shared_ptr<Program> first = program;
  if (after_title) first = std::make_shared<TitleThenProgram>(first);
  compose_run(*last_devices, page_run_settings(), [&](Machine& machine, PosixSystem&) {
    const PagePace pace(machine);
    const int code = run_system(machine, std::move(first)).value_or(0);
    const auto statement = reported_statement(machine, *program);
    const auto place = report_place(machine, *program, source_name);
    page_run_ended(code, statement ? statement->line : 0, place ? place->c_str() : "");
  });
}

// What a mask means to a figure verb, as toerma-pack --explain prints it, for the line beside
// the editor; nothing is handed over for a verb without a mask.
extern "C" EMSCRIPTEN_KEEPALIVE void toerma_play_explain(const char* verb, int mask) {
  const auto text = explain_mask(verb, static_cast<std::uint8_t>(mask));
  if (text) page_explained(text->c_str());
}

// The Stop button: the running program ends at once.
extern "C" EMSCRIPTEN_KEEPALIVE void toerma_play_stop() {
  request_program_end();
}
