// The frames of a recording: what the display showed, each with how long it stayed. Times are
// the model's (microseconds since the run began), not the clock's, so a recording of a scripted
// run shows what a user of the PC would have seen however fast the run itself went.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/devices/display.h"

namespace toerma {

// A frame of a recording and how long it stays on, in hundredths of a second (the unit of an
// animated GIF's frame durations).
struct RecordedFrame {
  FramePixels frame{};
  ShownColours colours{};
  std::int64_t duration = 0;
};

// Turns what the display showed, and when, into frames with durations, handing each on once its
// duration is known:
// - a frame that stays as the one before (same pixels, same colours) lengthens that one;
// - a frame seen at a key wait stays on for key_wait_hold (the time a user looks at it before
//   typing), and so does the last frame of the run;
// - a frame on for less than shortest_frame is left out, the frame after it starting in its
//   place: viewers show a GIF frame of 0 or 1 hundredths for 10, which would slow the picture.
class FrameSequence {
 public:
  using Sink = std::function<void(const RecordedFrame&)>;

  static constexpr std::int64_t key_wait_hold = 1'500'000;  // microseconds
  static constexpr std::int64_t shortest_frame = 2;         // hundredths of a second

  explicit FrameSequence(Sink sink) : sink_(std::move(sink)) {}

  // From time `at` on the display shows this frame through these colours.
  void show(std::int64_t at, const FramePixels& frame, const ShownColours& colours);
  // A key was taken at `at` with this frame on the display: the frame stays for key_wait_hold
  // more, and everything after it comes that much later.
  void key_wait(std::int64_t at, const FramePixels& frame, const ShownColours& colours);
  // The run ended at `at`: the last frame shown is handed on, held as at a key wait. Shows after
  // this are a new recording's.
  void finish(std::int64_t at);

  // Whether any frame was shown since the start or the last finish.
  bool empty() const { return !current_; }

 private:
  struct Shown {
    RecordedFrame frame;  // duration unknown yet
    std::int64_t start = 0;
  };
  static bool same(const Shown& s, const FramePixels& frame, const ShownColours& colours) {
    return s.frame.colours == colours && s.frame.frame == frame;
  }
  std::int64_t hundredths(std::int64_t at) const;
  void hand_on_settled();

  Sink sink_;
  std::optional<Shown> settled_;  // its duration is known; it waits to see whether it goes on
  std::optional<Shown> current_;  // on the display now
  std::int64_t held_ = 0;         // the key waits' holds so far, in microseconds
};

}  // namespace toerma
