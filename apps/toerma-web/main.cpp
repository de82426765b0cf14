// toerma on a web page: the title program on the browser host, its keys those typed on the
// screen canvas. The page (index.html, page.js) loads it; when the program ends the page says
// so and offers to start it again.
#include <memory>

#include "apps/toerma-web/page_run.h"
#include "platform/browser/browser_host.h"
#include "title/title_program.h"

int main() {
  using namespace toerma;
  std::unique_ptr<OpenedDevices> devices = open_browser("#screen");
  const int code = run_on_page(*devices, std::make_shared<TitleProgram>(), [](Machine&, int) {});
  tell_page_program_ended(code);
  return code;
}
