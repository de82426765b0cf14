// The headless display keeps what it was shown.
#include "platform/headless/headless_host.h"

namespace toerma {

// Copies each frame and palette into public fields, counts them, and passes both to the watcher if
// one is set.
void HeadlessDisplay::enter_graphics() {
  in_graphics = true;
  frame.fill(0);
}

void HeadlessDisplay::show_frame(const FramePixels& f) {
  frame = f;
  ++frames_shown;
  if (watcher) watcher->shown(frame, colours);
}

void HeadlessDisplay::show_palette(const ShownColours& c) {
  colours = c;
  ++palette_changes;
  // In text mode the new colours are stored and counted but not reported.
  if (watcher && in_graphics) watcher->shown(frame, colours);
}

void HeadlessDisplay::leave_graphics() {
  // Kept apart because the next enter_graphics() blanks frame.
  last_graphics_frame = frame;
  last_graphics_colours = colours;
  in_graphics = false;
}

void HeadlessDisplay::write_text_screen(std::span<const std::uint8_t> text) {
  text_screen.append(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace toerma
