// The recording of a capture run (--record): every frame the display would have shown, at each
// key wait and whenever the display was handed a new frame or new colours, made into an animated
// GIF. At the PC's pace the frames are timed by the model's clock (services/pacing.h), the
// display being shown the frame at its live rate while the program computes; at the instant
// pace the run takes no time, and only the key waits' holds make the durations.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/recording/frame_sequence.h"
#include "platform/recording/gif_recording.h"
#include "services/machine.h"

namespace toerma {

class CaptureRecording : public HeadlessWatcher {
 public:
  // How often the display shows the frame while a program computes at the PC's pace: the
  // live display's rate as a GIF can keep it, frames a whole number of hundredths apart (at 60 a
  // second they would be 1 and 2 hundredths by turns, and viewers slow a frame of 1 to 10).
  static constexpr int live_frames_per_second = 50;

  CaptureRecording(PixelScale scale, const HeadlessDisplay& display, const Machine& machine)
      : gif_(scale), display_(display), machine_(machine) {}

  void shown(const FramePixels& frame, const ShownColours& colours) override;
  // A key taken while the graphics mode is in effect was waited for with the frame as it stands
  // on the screen: on the PC the user saw it while typing, even when the key had been typed
  // ahead.
  void key_taken() override;

  // Ends the recording with the last frame, the one the PNG output writes, and gives the GIF
  // file's bytes; nothing, with the reason in *error, when it cannot be made.
  std::optional<std::vector<std::uint8_t>> finish(const FramePixels& last,
                                                  const ShownColours& colours, std::string* error);

 private:
  // The model's time in microseconds.
  std::int64_t now() const;

  GifRecording gif_;
  FrameSequence sequence_{[this](const RecordedFrame& f) { gif_.add(f); }};
  const HeadlessDisplay& display_;
  const Machine& machine_;
};

}  // namespace toerma
