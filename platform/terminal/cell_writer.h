// Keeps what the terminal shows of the picture and writes the bytes that bring it up to date:
// only cells that changed are sent, with a cursor move only where the run of changed cells
// breaks and a colour only where it differs from the one in effect. A cell whose two halves
// match is a space on that background; any other is an upper-half block. Colours go in 24-bit
// form or as the nearest entries of the 256-colour palette, as the terminal can show them.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/terminal/cell_picture.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_sequences.h"

namespace toerma {

class CellWriter {
 public:
  explicit CellWriter(ColourDepth depth = ColourDepth::direct, TerminalSequences sequences = {})
      : depth_(depth), sequences_(std::move(sequences)) {}

  // The terminal shows nothing of the picture (after the screen was cleared): the next update
  // sends every cell of the layout.
  void reset(const ViewLayout& layout);
  // Appends to out the bytes that turn what is shown into these cells (a grid of the layout's
  // size; another size sends nothing). The colours are left in effect at the end.
  void update(const CellGrid& cells, std::string& out);

 private:
  ColourDepth depth_;
  TerminalSequences sequences_;
  ViewLayout layout_;
  CellGrid shown_;
  bool known_ = false;  // shown_ holds what the terminal shows
};

}  // namespace toerma
