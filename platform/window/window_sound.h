// The speaker of the window host: a short square-wave beep through SDL audio, as the PC's
// speaker sounds for character code 7. The audio device is opened at the first beep; without
// one there is no beep, one line says that sound is off, and the audio library's own messages
// are kept off standard error. Beeps are queued, so that the program goes on while one sounds;
// while the queue is full the program waits, as the PC's beep held it. The end waits until the
// beeps asked for have sounded (unless the user ended the program), then the speaker stays
// silent.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>

#include "platform/devices/sound.h"

namespace toerma {

class WindowSound : public Sound {
 public:
  // ended_by_user tells whether the user asked for the end (closed the window): then neither a
  // beep nor the end waits for the queue.
  explicit WindowSound(std::function<bool()> ended_by_user = {})
      : ended_by_user_(std::move(ended_by_user)) {}
  ~WindowSound() override;

  void beep() override;
  void silence() override;

 private:
  bool open();
  void close();
  // Waits while more than `bytes` are queued; false when more still are: the device has stopped
  // taking them, or the user ended the program.
  bool wait_while_queued_over(std::uint32_t bytes);

  std::function<bool()> ended_by_user_;
  SDL_AudioDeviceID device_ = 0;
  int rate_ = 0;
  bool audio_started_ = false;
  bool unavailable_ = false;
  bool silenced_ = false;
  bool stalled_ = false;
};

}  // namespace toerma
