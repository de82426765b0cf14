// How every executable puts a run together: this process's operating system with the settings
// of the run, the host of the devices and that system, and one Machine on it at the run's pace.
// The caller then starts the system on the machine (run_system) and reads what it needs of it.
#pragma once

#include <utility>

#include "platform/devices/host.h"
#include "platform/posix/posix_system.h"
#include "services/machine.h"
#include "services/pace_model.h"
#include "services/pacing.h"

namespace toerma {

// What a run is set up with besides its devices.
struct RunSettings {
  RunSettings() { system.pass_stdout = true; }

  // The operating system the program sees; its standard output is passed on to this process's.
  PosixSystem::Settings system;
  Pace pace = Pace::instant;
};

// The display, keyboard and speaker of a run: those a host opened, or of the caller's own.
struct RunDevices {
  // Implicit: the devices a host opened are what a run is usually given.
  RunDevices(OpenedDevices& opened)
      : display(opened.display()), keyboard(opened.keyboard()), sound(opened.sound()) {}
  RunDevices(Display& d, Keyboard& k, Sound& s) : display(d), keyboard(k), sound(s) {}

  Display& display;
  Keyboard& keyboard;
  Sound& sound;
};

// Composes the run and calls `run` with its machine and operating system; gives back what `run`
// returns. Both live as long as `run` does: what the caller reads of them, it reads there.
template <class Run>
decltype(auto) compose_run(RunDevices devices, const RunSettings& settings, Run&& run) {
  PosixSystem system(settings.system);
  Host host{devices.display, devices.keyboard, system, devices.sound};
  Machine machine(host);
  set_pace(machine, settings.pace);
  return std::forward<Run>(run)(machine, system);
}

}  // namespace toerma
