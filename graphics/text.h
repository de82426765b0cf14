// Text on the graphics screen: the 40x25 grid of 8x8 cells, the text cursor with its pending
// scroll, the control codes, wrap and scrolling of rows 1 to 24.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/screen.h"
#include "services/text_value.h"

namespace toerma {

struct Machine;

// Moves the text cursor to row 1 to 25 and column 1 to 40 (error 5 outside, cursor unchanged);
// an omitted argument keeps its current value.
void locate_text(Machine& m, OptionalArg row, OptionalArg column);
// Prints a value at the text cursor, on a new row first when it fits on a row by itself but not
// on the rest of this one. Both printing steps end the program on a Ctrl+Break when its header
// asks for that.
void print_text(Machine& m, const TextValue& value);
// Ends the printed line: the character 13.
void print_newline(Machine& m);

// Writes a run of characters at the text cursor, with the control codes 7, 9 to 13 and 28 to 31.
// In a text mode the run goes to the host's text screen as it is.
void write_text(Machine& m, std::span<const std::uint8_t> run);
// Paints all 64 pixels of one cell: glyph bits in the colour, the rest in colour 0.
void draw_glyph(ScreenState& s, std::uint8_t code, int row, int column, ColourNumber colour);
// Moves rows 2 to 24 up by one row and blanks row 24; row 25 stays.
void scroll_text_area(ScreenState& s);

}  // namespace toerma
