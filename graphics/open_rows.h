// Blocks of open rows for the fill: the same part of rows next to each other, each painted
// while the row after it is compared with the border colour, in the widest groups of pixels
// the processor takes.
#pragma once

#include "graphics/screen_state.h"

namespace toerma {

// As paint_rows_while_open (pixel_runs.h), which the fill's loop took row by row: left..right
// (at least checked_run pixels) of rows y, y + step, ..., at most `rows` of them, each taken
// while the pixels beside it (those of walled ends) are border pixels and the row after it
// looks open, painted while that row is compared with the border colour; the rows end after
// the first whose next row has a border pixel. Returns the rows taken before that one.
int paint_open_rows(ScreenState& s, int y, int step, int left, int right, int rows,
                    bool walled_left, bool walled_right, ColourNumber paint, ColourNumber border);

// The forms of that pass, all with the same pixels and results: groups of 16 pixels (the form
// of pixel_runs.h, for every build), and on x86-64 processors that have them groups of 32
// (AVX2) and of 64 (AVX-512BW), built for those processors beside the rest. The widest one the
// processor takes is chosen when the pass is first used.
enum class RowsForm { groups_of_16, groups_of_32, groups_of_64 };
bool rows_form_available(RowsForm form);
// Makes the pass take `form` (available) from now on, so that tests take each form in turn;
// returns the form taken before.
RowsForm use_rows_form(RowsForm form);

}  // namespace toerma
