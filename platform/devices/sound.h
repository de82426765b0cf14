// The speaker of the host. The base class is a silent speaker.
#pragma once

namespace toerma {

class Sound {
 public:
  virtual ~Sound() = default;
  // A short beep, as character code 7 asks for.
  virtual void beep() {}
  // The speaker goes quiet (at the end of the program).
  virtual void silence() {}
};

}  // namespace toerma
