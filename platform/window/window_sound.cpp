// The beep: a square wave queued on the audio device, so that the program goes on at once.
#include "platform/window/window_sound.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace toerma {
namespace {

constexpr int beep_hertz = 896;  // the pitch of the PC's bell
constexpr int beep_milliseconds = 250;
constexpr int gap_milliseconds = 50;  // silence after each beep, so that beeps stay apart
constexpr int ramp_milliseconds = 2;  // soft edges instead of clicks
constexpr std::int16_t amplitude = 6000;
constexpr int most_queued_milliseconds = 2000;  // a beep past this waits for room
// A device that takes nothing from its queue for this long is stuck: its beeps are dropped,
// and neither a beep nor the end waits on it.
constexpr std::uint64_t stalled_milliseconds = 1000;
constexpr std::uint32_t wait_step_milliseconds = 10;

// While it lives, standard error goes nowhere: the audio library prints its own lines there
// when it looks for a device (eight lines on a machine without a sound card), which say
// nothing to the user of a program that only beeps.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && nowhere >= 0) ::dup2(nowhere, STDERR_FILENO);
    if (nowhere >= 0) ::close(nowhere);
  }
  ~QuietStandardError() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

}  // namespace

WindowSound::~WindowSound() {
  close();
}

bool WindowSound::open() {
  if (device_) return true;
  if (unavailable_) return false;
  {
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
      audio_started_ = true;
      SDL_AudioSpec want{};
      want.freq = 48000;
      want.format = AUDIO_S16SYS;
      want.channels = 1;
      want.samples = 1024;
      SDL_AudioSpec have{};
      device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
      rate_ = have.freq;
    }
  }
  if (!device_ || rate_ <= 0) {
    std::fprintf(stderr, "toerma: sound is off, no audio device: %s\n", SDL_GetError());
    std::fflush(stderr);
    unavailable_ = true;
    close();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void WindowSound::close() {
  if (!device_ && !audio_started_) return;
  const QuietStandardError quiet;
  // Closing plays out what the device has taken from the queue.
  if (device_) SDL_CloseAudioDevice(device_);
  device_ = 0;
  if (audio_started_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  audio_started_ = false;
}

bool WindowSound::wait_while_queued_over(std::uint32_t bytes) {
  std::uint32_t queued = SDL_GetQueuedAudioSize(device_);
  std::uint64_t last_taken = SDL_GetTicks64();
  while (queued > bytes && !stalled_ && !(ended_by_user_ && ended_by_user_())) {
    SDL_Delay(wait_step_milliseconds);
    const std::uint32_t now_queued = SDL_GetQueuedAudioSize(device_);
    if (now_queued < queued) {
      last_taken = SDL_GetTicks64();
    } else if (SDL_GetTicks64() - last_taken > stalled_milliseconds) {
      stalled_ = true;
    }
    queued = now_queued;
  }
  return queued <= bytes;
}

void WindowSound::beep() {
  if (silenced_ || !open()) return;
  const auto bytes_per_ms = static_cast<std::uint32_t>(rate_ * sizeof(std::int16_t) / 1000);
  if (!wait_while_queued_over(bytes_per_ms * most_queued_milliseconds)) return;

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
  // The beeps asked for are heard whole; then the speaker is quiet.
  if (device_) wait_while_queued_over(0);
  close();
}

}  // namespace toerma
