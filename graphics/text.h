// Text on the graphics screen: the 40x25 grid of 8x8 cells, the text cursor with its pending
// scroll, the control codes, wrap and scrolling of rows 1 to 24.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/screen.h"
#include "services/text_value.h"

namespace toerma {

struct Machine;

void locate_text(Machine& m, OptionalArg row, OptionalArg column);
void print_text(Machine& m, const TextValue& value);
void print_newline(Machine& m);

// Writes a run of characters at the text cursor (on the text screen in a text mode).
void write_text(Machine& m, std::span<const std::uint8_t> run);
// Paints all 64 pixels of one cell: glyph bits in the colour, the rest in colour 0.
void draw_glyph(ScreenState& s, std::uint8_t code, int row, int column, ColourNumber colour);
// Moves rows 2 to 24 up by one row and blanks row 24; row 25 stays.
void scroll_text_area(ScreenState& s);

}  // namespace toerma
