// The colours a terminal is sent: 24-bit colour where the terminal says it has it (COLORTERM
// "truecolor" or "24bit"), else the nearest entries of the 256-colour palette, which every
// colour terminal of today shows. Its 6x6x6 cube (entries 16 to 231, levels 0, 95, 135, 175,
// 215, 255) and grey ramp (232 to 255, 8 to 238 in steps of 10) have fixed colours; the first
// 16 entries are the user's own and are never chosen. The title's four colours land close:
// black 16, cyan 37 (#00afaf), magenta 127 (#af00af), light grey 248 (#a8a8a8).
#pragma once

#include <string_view>

#include "platform/devices/display.h"

namespace toerma {

enum class ColourDepth { direct, palette_256 };

// From the value of COLORTERM (nothing: not set).
ColourDepth colour_depth_for(const char* colorterm);

// The fixed palette entry nearest to the colour, and the colour of an entry 16 to 255.
int nearest_palette_entry(const Rgb& colour);
Rgb palette_entry_colour(int entry);

}  // namespace toerma
