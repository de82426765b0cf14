// The window's speaker, through SDL's disk audio driver (which writes what it plays to a file,
// in real time) and through a driver that does not exist: a beep is a square wave at the bell's
// pitch, every beep asked for sounds whole, the speaker is silent after the end, and without a
// device there is no beep and no error.
#include "platform/window/window_sound.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace toerma {
namespace {

std::vector<std::int16_t> read_samples(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<std::int16_t> samples;
  std::int16_t s;
  while (in.read(reinterpret_cast<char*>(&s), sizeof s)) samples.push_back(s);
  return samples;
}

// Waits until the file holds at least `bytes` (the driver writes as it plays, in real time).
void wait_for_size(const std::filesystem::path& path, std::uintmax_t bytes) {
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  std::error_code ec;
  while (std::filesystem::file_size(path, ec) < bytes || ec) {
    if (std::chrono::steady_clock::now() > give_up) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST(WindowSound, BeepIsASquareWaveAndTheEndSilencesIt) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("toerma-beep-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  {
    WindowSound sound;
    sound.beep();
    wait_for_size(path, 48000 * 2 / 2);  // half a second of 16-bit mono at 48 kHz
    sound.silence();
    sound.beep();  // after the end: nothing more is queued
  }
  const std::vector<std::int16_t> samples = read_samples(path);
  std::filesystem::remove(path);
  ASSERT_GE(samples.size(), 24000u);

  // The sounding part: loud samples, changing sign at twice the pitch.
  std::size_t first = 0, last = 0, loud = 0, changes = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) < 1000) continue;
    if (loud == 0) first = i;
    if (loud > 0 && (samples[i] > 0) != (samples[last] > 0)) ++changes;
    last = i;
    ++loud;
  }
  const double seconds = static_cast<double>(last - first) / 48000;
  ASSERT_GT(loud, 0u) << "no beep in " << samples.size() << " samples";
  EXPECT_NEAR(seconds, 0.25, 0.01);
  EXPECT_NEAR(static_cast<double>(changes) / seconds / 2, 896, 10)
      << changes << " sign changes in " << seconds << " s";
  // Nothing after it: the one beep after the end was not played.
  for (std::size_t i = last + 1; i < samples.size(); ++i) {
    ASSERT_LT(std::abs(samples[i]), 1000) << "sound at sample " << i << " after the beep";
  }
}

// The lengths of the tones in the samples, in samples: runs of loud samples, apart where the
// sound stays quiet for longer than a square wave's edges.
std::vector<std::size_t> tones(const std::vector<std::int16_t>& samples) {
  std::vector<std::size_t> lengths;
  std::size_t start = 0, quiet = 0;
  bool in_tone = false;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) >= 1000) {
      if (!in_tone) start = i;
      in_tone = true;
      quiet = 0;
    } else if (in_tone && ++quiet > 480) {  // 10 ms of silence
      lengths.push_back(i - quiet + 1 - start);
      in_tone = false;
    }
  }
  if (in_tone) lengths.push_back(samples.size() - quiet - start);
  return lengths;
}

// Beeps asked for in a row, the end coming at once after them, are each heard whole: the
// program waits for room in the queue rather than losing beeps, and the end for the queue to
// have sounded. One beep and the end is the shortest such run.
TEST(WindowSound, EveryBeepAskedForIsHeardWholeBeforeTheEnd) {
  for (const int beeps : {1, 20}) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("toerma-beeps-" + std::to_string(::getpid()) + ".raw");
    ::setenv("SDL_AUDIODRIVER", "disk", 1);
    ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
    {
      WindowSound sound;
      for (int i = 0; i < beeps; ++i) sound.beep();
      sound.silence();
    }
    const std::vector<std::size_t> lengths = tones(read_samples(path));
    std::filesystem::remove(path);
    ASSERT_EQ(lengths.size(), static_cast<std::size_t>(beeps)) << beeps << " beeps";
    for (std::size_t length : lengths) {
      EXPECT_NEAR(static_cast<double>(length) / 48000, 0.25, 0.01) << beeps << " beeps";
    }
  }
}

// When the user ended the program (closed the window), the end does not wait for the beeps.
TEST(WindowSound, AnEndTheUserAskedForWaitsForNoBeep) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("toerma-cut-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  {
    WindowSound sound([] { return true; });
    for (int i = 0; i < 20; ++i) sound.beep();
    sound.silence();
  }
  const std::size_t heard = tones(read_samples(path)).size();
  std::filesystem::remove(path);
  EXPECT_LT(heard, 20u);
}

TEST(WindowSound, NoDeviceNoBeepNoError) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  WindowSound sound;
  sound.beep();
  sound.beep();
  sound.silence();
}

}  // namespace
}  // namespace toerma
