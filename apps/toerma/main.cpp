// toerma: the title program on this machine. It reads no command line: it shows its picture in
// a window when a display is available, else in the terminal.
#include <cstdio>
#include <optional>

#if TOERMA_HAVE_WINDOW
#include "platform/window/window_host.h"
#endif
#if TOERMA_HAVE_TERMINAL
#include "platform/terminal/terminal_host.h"
#endif

int main() {
  [[maybe_unused]] std::optional<int> exit_code;
#if TOERMA_HAVE_WINDOW
  exit_code = toerma::run_with_window();
  if (exit_code) return *exit_code;
#endif
#if TOERMA_HAVE_TERMINAL
  exit_code = toerma::run_in_terminal();
  if (exit_code) return *exit_code;
#endif
  std::fputs("toerma: no display and no terminal to show the title picture on\n", stderr);
  return 1;
}
