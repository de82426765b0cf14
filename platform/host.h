// The devices of one host, as the core sees them.
#pragma once

#include "platform/display.h"
#include "platform/keyboard.h"
#include "platform/sound.h"
#include "platform/system.h"

namespace toerma {

struct Host {
  Display& display;
  Keyboard& keyboard;
  System& system;
  Sound& sound;
};

}  // namespace toerma
