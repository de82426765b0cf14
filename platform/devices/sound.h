// The speaker of the host. The base class is a silent speaker.
#pragma once

#include "platform/devices/device.h"

namespace toerma {

class Sound : public Device {
 public:
  // A short beep, as character code 7 asks for.
  virtual void beep() {}
  // The speaker goes quiet (at the end of the program).
  virtual void silence() {}
};

}  // namespace toerma
