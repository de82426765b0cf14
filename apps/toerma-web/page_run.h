// A run on the page: the page's devices, its own file system with the sample program files, no
// environment, the program's standard output on the browser's console, and the pace of the
// page's control.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "apps/toerma-web/page_pace.h"
#include "platform/devices/host.h"
#include "platform/posix/posix_system.h"
#include "services/machine.h"
#include "services/program.h"
#include "services/run_system.h"

namespace toerma {

// Runs FIRST and returns its exit code; AFTER is called with the machine as the run left it and
// the code. The
// page's keyboard never runs out of keys, so the run always ends with a code.
template <class After>
int run_on_page(OpenedDevices& devices, std::shared_ptr<Program> first, After after) {
  PosixSystem::Settings settings;
  settings.pass_stdout = true;
  settings.environment = std::vector<std::string>{};
  PosixSystem system(std::move(settings));
  Host host{devices.display(), devices.keyboard(), system, devices.sound()};
  Machine machine(host);
  const PagePace pace(machine);
  const int code = run_system(machine, std::move(first)).value_or(0);
  after(machine, code);
  return code;
}

}  // namespace toerma
