// The recording of a capture run (--record): every frame the display would have shown, at each
// key wait and whenever the display was handed a new frame or new colours, timed in the model's
// time, made into an animated GIF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "graphics/screen_state.h"
#include "platform/headless/headless_host.h"
#include "platform/recording/frame_sequence.h"
#include "platform/recording/gif_recording.h"

namespace toerma {

class CaptureRecording : public HeadlessWatcher {
 public:
  CaptureRecording(PixelScale scale, const HeadlessDisplay& display, const ScreenState& screen)
      : gif_(scale), display_(display), screen_(screen) {}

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
  std::int64_t now() const { return 0; }

  GifRecording gif_;
  FrameSequence sequence_{[this](const RecordedFrame& f) { gif_.add(f); }};
  const HeadlessDisplay& display_;
  const ScreenState& screen_;
};

}  // namespace toerma
