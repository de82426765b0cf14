// The terminal host: the whole system with the terminal as display, keyboard and speaker, and
// this process's files, environment and standard output as its operating system. Standard
// output is the terminal too; the start-up messages are written before the picture appears.
#include "platform/terminal/terminal_host.h"

#include <cstdio>

#include "platform/posix/posix_system.h"
#include "platform/terminal/terminal_devices.h"
#include "services/machine.h"
#include "title/title_program.h"

namespace toerma {

std::optional<int> run_in_terminal() {
  std::unique_ptr<TerminalSession> session = TerminalSession::open();
  if (!session) return std::nullopt;

  PosixSystem::Settings settings;
  settings.pass_stdout = true;
  PosixSystem system(std::move(settings));
  TerminalDisplay display(*session);
  TerminalKeyboard keyboard(*session, display);
  TerminalSound sound(*session);
  Host host{display, keyboard, system, sound};

  std::optional<int> exit_code;
  {
    Machine m(host);
    exit_code = run_title_system(m);
  }
  session->restore();
  // A report on the screen vanished with the picture: it stays readable on standard error.
  for (const std::string& report : display.reports()) {
    std::fwrite(report.data(), 1, report.size(), stderr);
    std::fputc('\n', stderr);
  }
  // The keyboard never runs out of keys while the terminal is there, so the run always ends.
  return exit_code.value_or(0);
}

}  // namespace toerma
