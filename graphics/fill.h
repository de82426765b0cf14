// Area fill: a scan-line flood fill bounded by a border colour and the clip rectangle, with
// its pending seeds on a stack of fixed size.
#pragma once

#include <cstdint>

#include "graphics/screen_state.h"

namespace toerma {

struct Machine;

namespace fill_mask {
inline constexpr std::uint8_t relative = 0x04;
inline constexpr std::uint8_t paint = 0x02;
inline constexpr std::uint8_t border = 0x01;
}  // namespace fill_mask

inline constexpr int statement_seed_capacity = 109;    // 109 seeds for a fill started by a statement
inline constexpr int draw_string_seed_capacity = 108;  // 108 for the fill of a draw-command string

// Floods from the seed; returns true when a seed found the stack full and was dropped.
bool flood_fill(ScreenState& s, ScreenPoint seed, ColourNumber paint, ColourNumber border,
                int seed_capacity);

// Raises error 201 after painting when the fill ran out of room for seeds.
void fill_area(Machine& m, std::uint8_t mask, double x, double y, std::int16_t paint,
               std::int16_t border, int seed_capacity = statement_seed_capacity);

}  // namespace toerma
