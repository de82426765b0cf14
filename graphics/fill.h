// Area fill: a scan-line flood fill bounded by a border colour and the clip rectangle, with
// its pending seeds on a stack of fixed size.
#pragma once

#include <cstdint>

#include "graphics/screen_state.h"

namespace toerma {

struct GraphicsContext;

namespace fill_mask {
inline constexpr std::uint8_t relative = 0x04;
inline constexpr std::uint8_t paint = 0x02;
inline constexpr std::uint8_t border = 0x01;
}  // namespace fill_mask

inline constexpr int statement_seed_capacity = 109;  // 109 seeds for a fill started by a statement
inline constexpr int draw_string_seed_capacity = 108;  // 108 for the fill of a draw-command string
inline constexpr int max_seed_capacity =
    statement_seed_capacity;  // larger capacities count as this

// Floods from the seed with seeds waiting on a stack of seed_capacity entries (0 to
// max_seed_capacity); returns true when a seed found the stack full and was dropped. Nothing is
// painted when the seed lies outside the clip rectangle or has the border colour. The colours
// count with their two low bits.
bool flood_fill(ScreenState& s, ScreenPoint seed, ColourNumber paint, ColourNumber border,
                int seed_capacity);

// The fill service: takes the seed point (relative to the graphics cursor with mask bit 04; the
// cursor then holds it), reduces the given colours with AND 3 (paint omitted: default_colour;
// border omitted: the paint colour), floods, and raises error 201 after painting when the fill
// ran out of room for seeds.
void fill_area(GraphicsContext& m, std::uint8_t mask, double x, double y, std::int16_t paint,
               std::int16_t border, int seed_capacity = statement_seed_capacity);
// The same for a seed point of whole numbers, which the rounding would give back as they are.
void fill_area(GraphicsContext& m, std::uint8_t mask, ScreenPoint seed, std::int16_t paint,
               std::int16_t border, int seed_capacity = statement_seed_capacity);

}  // namespace toerma
