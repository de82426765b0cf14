// toerma: the title program on this machine. It reads no command line: it shows its picture in
// a window when a display is available, else in the terminal.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "apps/composition/compose_run.h"
#include "apps/composition/run_reports.h"
#include "apps/screen-devices/open_screen.h"
#include "platform/posix/standard_descriptors.h"
#include "services/run_system.h"
#include "title/title_program.h"

int main() {
  using namespace toerma;
  hold_standard_descriptors();
  std::string refusal;  // why a terminal that is there cannot show the picture
  std::unique_ptr<OpenedDevices> devices = open_screen(refusal, HintKeys::menu);
  if (!devices) {
    std::fprintf(stderr, "toerma: %s\n",
                 refusal.empty() ? "no display and no terminal to show the title picture on"
                                 : refusal.c_str());
    return 1;
  }
  // Both hosts' keyboards never run out of keys, so the run always ends with a code.
  const int code = compose_run(*devices, RunSettings{}, [](Machine& m, PosixSystem&) {
    return run_system(m, std::make_shared<TitleProgram>()).value_or(0);
  });
  close_and_write_reports(std::move(devices));
  return code;
}
