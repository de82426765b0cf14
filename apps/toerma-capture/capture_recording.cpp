// The recording of a capture run.
#include "apps/toerma-capture/capture_recording.h"

#include "services/pacing.h"

namespace toerma {

std::int64_t CaptureRecording::now() const {
  // At the PC's pace a model time of 1.5 ms gives 1500; otherwise every moment is 0.
  if (machine_.pacer.pace() != Pace::pc) return 0;
  return std::chrono::duration_cast<std::chrono::microseconds>(model_time(machine_)).count();
}

void CaptureRecording::shown(const FramePixels& frame, const ShownColours& colours) {
  sequence_.show(now(), frame, colours);
}

void CaptureRecording::key_taken() {
  // The pixels are the machine's own, the colours the display's; outside graphics mode the key
  // adds nothing.
  if (machine_.screen.graphics) {
    sequence_.key_wait(now(), machine_.screen.frame, display_.colours);
  }
}

std::optional<std::vector<std::uint8_t>> CaptureRecording::finish(const FramePixels& last,
                                                                  const ShownColours& colours,
                                                                  std::string* error) {
  sequence_.show(now(), last, colours);
  // The sequence passes frames to gif_ through its callback, so it must end before the GIF does.
  sequence_.finish(now());
  return gif_.finish(error);
}

}  // namespace toerma
