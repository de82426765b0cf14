// The beep: a square wave queued on the audio device, so that the program goes on at once.
#include "platform/window/window_sound.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace toerma {
namespace {

constexpr int beep_hertz = 896;  // the pitch of the PC's bell
constexpr int beep_milliseconds = 250;
constexpr int gap_milliseconds = 50;  // silence after each beep, so that beeps stay apart
constexpr int ramp_milliseconds = 2;  // soft edges instead of clicks
constexpr std::int16_t amplitude = 6000;
constexpr int most_queued_milliseconds = 2000;  // beeps past this are dropped, not queued

}  // namespace

WindowSound::~WindowSound() {
  close();
}

bool WindowSound::open() {
  if (device_) return true;
  if (unavailable_) return false;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    unavailable_ = true;
    return false;
  }
  audio_started_ = true;
  SDL_AudioSpec want{};
  want.freq = 48000;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = 1024;
  SDL_AudioSpec have{};
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (!device_) {
    unavailable_ = true;
    close();
    return false;
  }
  rate_ = have.freq;
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowSound::close() {
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_started_ = false;
}

void WindowSound::beep() {
  if (silenced_ || !open()) return;
  const auto bytes_per_ms = static_cast<std::uint32_t>(rate_) * sizeof(std::int16_t) / 1000;
  if (SDL_GetQueuedAudioSize(device_) > bytes_per_ms * most_queued_milliseconds) return;

  const int sounding = rate_ * beep_milliseconds / 1000;
  const int ramp = std::max(1, rate_ * ramp_milliseconds / 1000);
  std::vector<std::int16_t> samples(
      static_cast<std::size_t>(sounding + rate_ * gap_milliseconds / 1000));
  for (int i = 0; i < sounding; ++i) {
    const bool high = (static_cast<long>(i) * beep_hertz * 2 / rate_) % 2 == 0;
    const int edge = std::min({i, sounding - 1 - i, ramp});
    const int level = amplitude * edge / ramp;
    samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(high ? level : -level);
  }
  SDL_QueueAudio(device_, samples.data(),
                 static_cast<std::uint32_t>(samples.size() * sizeof(std::int16_t)));
}

void WindowSound::silence() {
  silenced_ = true;
  if (device_) SDL_ClearQueuedAudio(device_);
  close();
}

}  // namespace toerma
