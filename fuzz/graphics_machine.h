// A machine on the headless host in the 320x200 four-colour mode, as the graphics fuzz targets
// start from.
#pragma once

#include "graphics/screen.h"
#include "platform/headless/headless_host.h"
#include "services/machine.h"

namespace toerma::fuzz {

struct GraphicsMachine {
  HeadlessHost headless;
  Machine m{headless.host};
  GraphicsMachine() {
    m.texts.reset(24, TextStore::max_capacity);
    set_screen_mode(m, 1);
  }
};

}  // namespace toerma::fuzz
