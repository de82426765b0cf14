// What the graphics services did to the frame, counted for the pace model (services/pace_model.h):
// each count is added once an operation knows it (a segment's length, a span's width, a
// figure's steps), never pixel by pixel in the loops that draw.
#pragma once

#include <cstdint>

namespace toerma {

struct WorkTally {
  std::uint64_t pixels_drawn = 0;  // pixels stepped by lines, box edges, filled boxes, figures
  // Pixels painted by area fills, each also read as it was found; counted only while a watch
  // is set (a run at the PC's pace), since the fill's loop is the system's hottest.
  std::uint64_t pixels_filled = 0;
  std::uint64_t fills = 0;         // area fills run
  std::uint64_t characters = 0;    // 8x8 character cells drawn
  std::uint64_t block_pixels = 0;  // pixels cleared or moved many at once (clearing, scrolling)
  friend bool operator==(const WorkTally&, const WorkTally&) = default;
};

// Who is told, during an operation that paints many pixels (a fill, a filled box), each time
// it has painted about `every` more, with the tally brought up to date: so that a run at the
// PC's pace shows the frame as such an operation builds it up. Nobody by default; the call
// may end the program (it throws), which leaves the operation's pixels as far as they got.
struct WorkWatch {
  void (*call)(void* context) = nullptr;
  void* context = nullptr;
  std::uint64_t every = 0;
  // What an operation compares its count with: never reached when nobody watches.
  std::uint64_t interval() const { return call ? every : ~std::uint64_t{0}; }
  // Nobody may be told any more when the pace changed during the operation.
  void tell() const {
    if (call) call(context);
  }
};

}  // namespace toerma
