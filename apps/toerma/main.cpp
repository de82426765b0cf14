// toerma: the title program on this machine. It reads no command line: it shows its picture in
// a window when a display is available, else in the terminal.
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "apps/host_run/host_run.h"
#include "platform/posix/standard_descriptors.h"
#include "title/title_program.h"
#if TOERMA_HAVE_WINDOW
#include "platform/window/window_host.h"
#endif
#if TOERMA_HAVE_TERMINAL
#include "platform/terminal/terminal_host.h"
#endif

int main() {
  toerma::hold_standard_descriptors();
  std::unique_ptr<toerma::OpenedDevices> devices;
  std::string refusal;  // why a terminal that is there cannot show the picture
#if TOERMA_HAVE_WINDOW
  devices = toerma::open_window();
#endif
#if TOERMA_HAVE_TERMINAL
  if (!devices) devices = toerma::open_terminal(&refusal);
#endif
  if (!devices) {
    std::fprintf(stderr, "toerma: %s\n",
                 refusal.empty() ? "no display and no terminal to show the title picture on"
                                 : refusal.c_str());
    return 1;
  }
  // Both hosts' keyboards never run out of keys, so the run always ends with a code.
  return toerma::run_on_devices(std::move(devices), std::make_shared<toerma::TitleProgram>())
      .value_or(0);
}
