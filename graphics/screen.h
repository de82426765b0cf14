// Screen mode, palette and clearing, and the pixel operations through which every graphics
// service reads and writes the frame.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>

#include "graphics/screen_state.h"
#include "platform/devices/display.h"

namespace toerma {

struct GraphicsContext;
using OptionalArg = std::optional<std::int16_t>;

void set_screen_mode(GraphicsContext& m, OptionalArg mode, OptionalArg colour_switch = {},
                     OptionalArg active_page = {}, OptionalArg visual_page = {});
void set_colours(GraphicsContext& m, OptionalArg background, OptionalArg palette = {},
                 OptionalArg third = {});
void clear_screen(GraphicsContext& m);

// Raises error 5 unless a graphics mode is in effect.
void require_graphics_mode(const ScreenState& s);

inline bool in_clip(const ScreenState& s, ScreenPoint p) {
  return s.clip.x_min <= p.x && p.x <= s.clip.x_max && s.clip.y_min <= p.y && p.y <= s.clip.y_max;
}
// The caller guarantees that p is inside the clip rectangle and c is 0 to 3.
inline void plot_pixel(ScreenState& s, ScreenPoint p, ColourNumber c) {
#if TOERMA_CHECK_PIXELS
  if (!in_clip(s, p) || c > highest_colour) std::abort();  // checked builds stop at a stray pixel
#endif
  s.frame[static_cast<std::size_t>(p.y) * frame_width + static_cast<std::size_t>(p.x)] = c;
}
inline ColourNumber read_pixel(const ScreenState& s, ScreenPoint p) {
  return s.frame[static_cast<std::size_t>(p.y) * frame_width + static_cast<std::size_t>(p.x)];
}

// The 16 colours of the colour graphics adapter, by their numbers.
const Rgb& adapter_colour(int number);
// The colours that the four colour numbers show under this palette.
ShownColours shown_colours(const PaletteState& p);

// Hands the frame to the host's display, so that it shows what the program drew.
void present_screen(GraphicsContext& m);
// Hands the text grid's characters to the display, where the program waits for a key or ends:
// what a reader of the screen is told.
void present_text(GraphicsContext& m);

}  // namespace toerma
