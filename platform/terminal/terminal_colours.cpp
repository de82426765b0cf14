// The 256-colour palette's fixed entries and the nearest of them.
#include "platform/terminal/terminal_colours.h"

#include <array>
#include <cstdlib>

namespace toerma {
namespace {

// Rounds each channel to a cube level, then lets nearby greys compete with that entry by squared
// RGB distance. The search and the entry-to-colour conversion share these constants, so they must
// change together.
constexpr std::array<int, 6> cube_levels = {0, 95, 135, 175, 215, 255};
constexpr int cube_first = 16;
constexpr int grey_first = 232;
constexpr int grey_count = 24;

int grey_level(int step) {
  return 8 + 10 * step;
}

// The cube step nearest to a channel's value.
int nearest_cube_step(int value) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    // The strict comparison keeps the lower level on a tie: 115 lies 20 from both 95 and 135 and
    // gives step 1.
    if (std::abs(cube_levels[i] - value) < std::abs(cube_levels[best] - value)) best = i;
  }
  return best;
}

int distance(const Rgb& a, const Rgb& b) {
  const int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

}  // namespace

ColourDepth colour_depth_for(const char* colorterm) {
  // A string_view must not be built from null, so an unset variable becomes empty text and selects
  // the palette.
  const std::string_view value = colorterm ? colorterm : "";
  return value == "truecolor" || value == "24bit" ? ColourDepth::direct : ColourDepth::palette_256;
}

// Expects 16 to 255. Entry 37 is cube offset 21, steps 0, 3, 3, hence 0, 175, 175.
Rgb palette_entry_colour(int entry) {
  if (entry >= grey_first) {
    const auto v = static_cast<std::uint8_t>(grey_level(entry - grey_first));
    return {v, v, v};
  }
  const int i = entry - cube_first;
  return {static_cast<std::uint8_t>(cube_levels[static_cast<std::size_t>(i / 36 % 6)]),
          static_cast<std::uint8_t>(cube_levels[static_cast<std::size_t>(i / 6 % 6)]),
          static_cast<std::uint8_t>(cube_levels[static_cast<std::size_t>(i % 6)])};
}

int nearest_palette_entry(const Rgb& colour) {
  const int cube = cube_first + 36 * nearest_cube_step(colour.r) + 6 * nearest_cube_step(colour.g) +
                   nearest_cube_step(colour.b);
  int best = cube;
  // The grey ramp's nearest step to the mean, and its neighbours, may beat the cube.
  const int mean = (colour.r + colour.g + colour.b) / 3;
  for (int step = 0; step < grey_count; ++step) {
    if (std::abs(grey_level(step) - mean) > 10) continue;
    const int grey = grey_first + step;
    // A grey must be strictly closer to win: for 170, 170, 170 the cube's 175 scores 75 and grey
    // 168 scores 12, giving 248.
    if (distance(palette_entry_colour(grey), colour) < distance(palette_entry_colour(best), colour))
      best = grey;
  }
  return best;
}

}  // namespace toerma
