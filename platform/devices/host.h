// The devices of one host, as the core sees them.
#pragma once

#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/sound.h"
#include "platform/devices/system.h"

namespace toerma {

struct Host {
  Display& display;
  Keyboard& keyboard;
  System& system;
  Sound& sound;
};

// The display, keyboard and speaker a host opened for one run. Destroying it closes them and
// leaves the screen or terminal as it was before.
class OpenedDevices {
 public:
  virtual ~OpenedDevices() = default;
  virtual Display& display() = 0;
  virtual Keyboard& keyboard() = 0;
  virtual Sound& sound() = 0;
};

}  // namespace toerma
