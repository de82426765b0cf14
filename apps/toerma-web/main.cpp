// toerma on a web page: the title program on the browser host, its keys those typed on the
// screen canvas. The page (index.html, page.js) loads it; when the program ends the page says
// so, with the meaning of a run-time error that ended it, and offers to start it again.
#include <emscripten.h>

#include <memory>
#include <string>

#include "apps/toerma-web/page_run.h"
#include "base/runtime_error_meanings.h"
#include "platform/browser/browser_host.h"
#include "services/run_system.h"
#include "title/title_program.h"

namespace {

EM_JS(void, page_explain_error, (int number, const char* meaning),
      { Module.page.explainError(number, UTF8ToString(meaning)); });

}  // namespace

int main() {
  using namespace toerma;
  std::unique_ptr<OpenedDevices> devices = open_browser("#screen");
  // The page's keyboard never runs out of keys, so the run always ends with a code.
  const int code = compose_run(*devices, page_run_settings(), [](Machine& machine, PosixSystem&) {
    const PagePace pace(machine);
    const int exit_code = run_system(machine, std::make_shared<TitleProgram>()).value_or(0);
    if (machine.errors.reported) {
      const std::string meaning(runtime_error_meaning(*machine.errors.reported));
      page_explain_error(*machine.errors.reported, meaning.c_str());
    }
    return exit_code;
  });
  tell_page_program_ended(code);
  return code;
}
