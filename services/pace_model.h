// The pace of the PC the programs were made for, as a model rather than an emulation: a cost in
// processor cycles for each statement and for each piece of work the graphics services tally
// (graphics/work_tally.h), on a 4.77 MHz 8088 plotting through the colour adapter's video memory.
// The cycle counts are estimates; docs/pace.md gives the reasoning behind each.
#pragma once

#include <chrono>
#include <cstdint>

#include "graphics/work_tally.h"

namespace toerma {

// How fast a program runs: as fast as this machine can (the default everywhere), or at about
// the speed of the original PC.
enum class Pace { instant, pc };

namespace pace_model {

inline constexpr std::uint64_t cycles_per_second = 4'772'727;  // the 14.31818 MHz crystal / 3
inline constexpr std::uint64_t cycles_per_statement = 300;     // a service call, arguments pushed
inline constexpr std::uint64_t cycles_per_pixel_drawn = 90;    // address, mask, read-modify-write
inline constexpr std::uint64_t cycles_per_pixel_filled =
    200;  // read in its walk and two scans, written
inline constexpr std::uint64_t cycles_per_character = 900;  // 8 glyph rows of 2 bytes each
inline constexpr std::uint64_t cycles_per_block_pixel = 3;  // a string move: 12 cycles a byte

// The cycles of the statements and of the work done on the frame.
constexpr std::uint64_t cycles(std::uint64_t statements, const WorkTally& work) {
  return statements * cycles_per_statement + work.pixels_drawn * cycles_per_pixel_drawn +
         work.pixels_filled * cycles_per_pixel_filled + work.characters * cycles_per_character +
         work.block_pixels * cycles_per_block_pixel;
}

// The time those cycles take, in whole seconds and the rest, so that nothing overflows.
constexpr std::chrono::nanoseconds duration_of(std::uint64_t cycle_count) {
  constexpr std::uint64_t ns_per_second = 1'000'000'000;
  const std::uint64_t seconds = cycle_count / cycles_per_second;
  const std::uint64_t rest = cycle_count % cycles_per_second * ns_per_second / cycles_per_second;
  return std::chrono::nanoseconds(static_cast<std::int64_t>(seconds * ns_per_second + rest));
}

}  // namespace pace_model
}  // namespace toerma
