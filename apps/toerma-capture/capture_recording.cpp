// The recording of a capture run.
#include "apps/toerma-capture/capture_recording.h"

namespace toerma {

void CaptureRecording::shown(const FramePixels& frame, const ShownColours& colours) {
  sequence_.show(now(), frame, colours);
}

void CaptureRecording::key_taken() {
  if (screen_.graphics) sequence_.key_wait(now(), screen_.frame, display_.colours);
}

bool CaptureRecording::write(const std::string& path, std::string* error) {
  // The last frame is the one --png writes: as it stands while the program still waits, else
  // the last one shown before the display went back to its start-up mode.
  if (display_.in_graphics) {
    sequence_.show(now(), display_.frame, display_.colours);
  } else if (display_.last_graphics_frame) {
    sequence_.show(now(), *display_.last_graphics_frame, display_.last_graphics_colours);
  }
  sequence_.finish(now());
  return write_recording_gif(path, gif_, error);
}

}  // namespace toerma
