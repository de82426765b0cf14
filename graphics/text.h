// Text on the graphics screen: the 40x25 grid of 8x8 cells, the text cursor with its pending
// scroll, the control codes, wrap and scrolling of rows 1 to 24.
#pragma once

#include <cstdint>
#include <span>

#include "base/text_value.h"
#include "graphics/screen.h"

namespace toerma {

struct GraphicsContext;

// Moves the text cursor to row 1 to 25 and column 1 to 40 (error 5 outside, cursor unchanged);
// an omitted argument keeps its current value. The arguments come by reference: passed by
// value, each would go in a register loaded whole from the stores of its two parts, and such a
// load waits until both stores are done.
void locate_text(GraphicsContext& m, const OptionalArg& row, const OptionalArg& column);
// Prints a value at the text cursor, on a new row first when it fits on a row by itself but not
// on the rest of this one.
void print_value(GraphicsContext& m, const TextValue& value);
// Ends the printed line: the character 13.
void print_line_end(GraphicsContext& m);

// Writes a run of characters at the text cursor, with the control codes 7, 9 to 13 and 28 to 31.
// In a text mode the run goes to the host's text screen as it is.
void write_text(GraphicsContext& m, std::span<const std::uint8_t> run);
// Paints all 64 pixels of one cell: glyph bits in the colour, the rest in colour 0; the text
// grid holds the code there from now on.
void draw_glyph(ScreenState& s, std::uint8_t code, int row, int column, ColourNumber colour);
// Moves rows 2 to 24 up by one row and blanks row 24, in the frame and the text grid; row 25
// stays.
void scroll_text_area(ScreenState& s);

}  // namespace toerma
