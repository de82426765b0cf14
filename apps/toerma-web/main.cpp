// toerma on a web page: the title program on the browser host. The page (index.html, page.js)
// loads it; when the program ends the page says so and offers to start it again.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/browser/browser_host.h"
#include "platform/posix/posix_system.h"
#include "services/machine.h"
#include "services/run_system.h"
#include "title/title_program.h"

int main() {
  using namespace toerma;
  std::unique_ptr<OpenedDevices> devices = open_browser();
  PosixSystem::Settings settings;
  settings.pass_stdout = true;  // the program's standard output goes to the browser's console
  settings.environment = std::vector<std::string>{};
  PosixSystem system(std::move(settings));
  Host host{devices->display(), devices->keyboard(), system, devices->sound()};
  Machine machine(host);
  // The page's keyboard never runs out of keys, so the run always ends with a code.
  const int code = run_system(machine, std::make_shared<TitleProgram>()).value_or(0);
  tell_page_program_ended(code);
  return code;
}
