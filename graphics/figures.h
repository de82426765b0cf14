// Lines, boxes, circles and arcs: taking a real point as a pixel point, clipping and
// rasterising one segment, and the two figure services with their presence masks.
#pragma once

#include <cstdint>

#include "graphics/extended.h"
#include "graphics/screen_state.h"

namespace toerma {

struct GraphicsContext;
using LineStyle = std::uint16_t;  // bit 15 first; FFFF is solid
inline constexpr LineStyle solid_line = 0xFFFF;

namespace line_mask {
inline constexpr std::uint8_t first_point = 0x40;
inline constexpr std::uint8_t first_relative = 0x20;
inline constexpr std::uint8_t second_relative = 0x10;
inline constexpr std::uint8_t colour = 0x08;
inline constexpr std::uint8_t outlined_box = 0x04;
inline constexpr std::uint8_t filled_box = 0x02;
inline constexpr std::uint8_t style = 0x01;
}  // namespace line_mask

namespace circle_mask {
inline constexpr std::uint8_t centre_relative = 0x10;
inline constexpr std::uint8_t colour = 0x08;
inline constexpr std::uint8_t start = 0x04;
inline constexpr std::uint8_t end = 0x02;
inline constexpr std::uint8_t aspect = 0x01;
}  // namespace circle_mask

// Rounds to the nearest whole number, halves to the even neighbour, into a signed 16-bit
// value; a value outside -32768 to 32767 leaves error 6 pending and gives the nearest bound
// (-32768 for a value that is no number). Takes a double, or an extended value, so that a
// product formed there is rounded once.
std::int16_t round_coordinate(GraphicsContext& m, double value);
std::int16_t round_coordinate(GraphicsContext& m, const Extended& value);

// Takes a real point (y rounded first, then x), relative to the graphics cursor when asked;
// the graphics cursor then holds the point.
ScreenPoint take_point(GraphicsContext& m, double x, double y, bool relative);
// The same for a point of whole coordinates, which the rounding gives back as they are.
ScreenPoint take_point(GraphicsContext& m, ScreenPoint p, bool relative);

// Clips the segment p1-p2 to the clip rectangle and rasterises what is left.
void draw_segment(ScreenState& s, ScreenPoint p1, ScreenPoint p2, ColourNumber colour,
                  LineStyle style);

// A number for the offset (dx, dy) of an ellipse point from its centre that grows
// counter-clockwise from angle 0: the four quarters lie about 0, 2000, 4000 and 6000, which
// keeps them apart for radii below 1000.
int arc_position(int dx, int dy);

// The offset from the centre of the point at this angle on an ellipse with radii a and b:
// (round(cos |angle| x a), -round(sin |angle| x b)), the products in extended precision.
ScreenPoint arc_end_offset(GraphicsContext& m, float angle, std::int16_t a, std::int16_t b);

void draw_line(GraphicsContext& m, std::uint8_t mask, float x1, float y1, double x2, double y2,
               std::int16_t colour, LineStyle style);
// The same for points of whole coordinates (as the title picture's are): what the real ones
// draw, without the rounding, which gives such points back as they are.
void draw_line(GraphicsContext& m, std::uint8_t mask, ScreenPoint p1, ScreenPoint p2,
               std::int16_t colour, LineStyle style);

void draw_circle(GraphicsContext& m, std::uint8_t mask, double x, double y, double radius,
                 std::int16_t colour, float start, float end, float aspect);
// The same for a centre and a radius of whole numbers (as the title picture's are), without the
// rounding, which gives them back as they are.
void draw_circle(GraphicsContext& m, std::uint8_t mask, ScreenPoint centre, std::int16_t radius,
                 std::int16_t colour, float start, float end, float aspect);

}  // namespace toerma
