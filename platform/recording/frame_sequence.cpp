// The frames of a recording. A frame waits one step before it is handed on, so that when the
// frame after it is too short to keep and the one after that is the same again, the first
// simply goes on.
#include "platform/recording/frame_sequence.h"

#include <algorithm>

namespace toerma {

std::int64_t FrameSequence::hundredths(std::int64_t at) const {
  const std::int64_t t = std::max<std::int64_t>(at, 0) + held_;
  return (t + 5'000) / 10'000;
}

void FrameSequence::hand_on_settled() {
  if (settled_) sink_(settled_->frame);
  settled_.reset();
}

void FrameSequence::show(std::int64_t at, const FramePixels& frame, const ShownColours& colours) {
  // The model's time never goes back; if a caller's did, the frame would only start later.
  const std::int64_t now = current_ ? std::max(hundredths(at), current_->start) : hundredths(at);
  if (current_) {
    if (same(*current_, frame, colours)) return;
    const std::int64_t length = now - current_->start;
    if (length >= shortest_frame) {
      hand_on_settled();
      current_->frame.duration = length;
      settled_ = std::move(current_);
    } else if (settled_ && same(*settled_, frame, colours)) {
      current_ = std::move(settled_);  // the frame before goes on, from its own start
      settled_.reset();
      return;
    } else {
      // Too short to be seen: this frame takes its place from its start.
      current_->frame.frame = frame;
      current_->frame.colours = colours;
      return;
    }
  }
  current_ = Shown{RecordedFrame{frame, colours, 0}, now};
}

void FrameSequence::key_wait(std::int64_t at, const FramePixels& frame,
                             const ShownColours& colours) {
  show(at, frame, colours);
  held_ += key_wait_hold;
}

void FrameSequence::finish(std::int64_t at) {
  if (!current_) return;
  held_ += key_wait_hold;
  current_->frame.duration = std::max(hundredths(at) - current_->start, shortest_frame);
  hand_on_settled();
  sink_(current_->frame);
  current_.reset();
  held_ = 0;
}

}  // namespace toerma
