// The speaker of the window host: a short square-wave beep through SDL audio, as the PC's
// speaker sounds for character code 7. The audio device is opened at the first beep; without
// one there is no beep and no error. After the program's end the speaker stays silent.
#pragma once

#include <SDL.h>

#include "platform/sound.h"

namespace toerma {

class WindowSound : public Sound {
 public:
  WindowSound() = default;
  WindowSound(const WindowSound&) = delete;
  WindowSound& operator=(const WindowSound&) = delete;
  ~WindowSound() override;

  void beep() override;
  void silence() override;

 private:
  bool open();
  void close();

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  bool audio_started_ = false;
  bool unavailable_ = false;
  bool silenced_ = false;
};

}  // namespace toerma
