// The screen model that every graphics service works on: the 320x200 frame of colour numbers,
// the palette that decides what they show, the clip rectangle, the graphics and text cursors,
// the colours services use when their caller gives none, the mode's aspect constants, the
// tally of the work done on the frame and the characters printed on the text grid.
#pragma once

#include <cstdint>

#include "graphics/work_tally.h"
#include "platform/devices/display.h"

namespace toerma {

using ColourNumber = std::uint8_t;  // 0 to highest_colour

// The highest colour number of the four-colour mode. A colour a service is given counts with its
// two low bits: colour & highest_colour.
inline constexpr ColourNumber highest_colour = 3;

struct ScreenPoint {
  std::int16_t x = 0;
  std::int16_t y = 0;
  friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct PaletteState {
  std::uint8_t background = 0;  // 0 to 15
  std::uint8_t palette = 1;     // 0 or 1
  bool intensity = true;
  friend bool operator==(const PaletteState&, const PaletteState&) = default;
};

struct ClipRect {
  std::int16_t x_min = 0, x_max = 319, y_min = 0, y_max = 199;
};

// Row 1 to 25, column 1 to 40; column 0 on row 24 marks a pending scroll.
struct TextCursor {
  std::uint8_t row = 1;
  std::uint8_t column = 1;
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

inline constexpr std::int16_t text_mode = 0;  // the start-up mode: text

// What every setting of the graphics mode puts in place, as a fresh screen has it too.
namespace mode_start {
inline constexpr ScreenPoint graphics_cursor{160, 100};  // the centre; clearing puts it back
inline constexpr ColourNumber colour = highest_colour;   // default, text and pen colour
inline constexpr float aspect_factor = 0.8333333F;       // 3F555555: pixel width over height
inline constexpr float inverse_aspect_factor = 1.2F;     // 3F99999A
}  // namespace mode_start

struct ScreenState {
  std::int16_t mode = text_mode;
  bool colour_switch = false;  // which variant of mode 1: true = colour burst off
  bool graphics = false;       // true in every graphics mode
  FramePixels frame{};
  PaletteState palette{};
  ClipRect clip{};
  ScreenPoint graphics_cursor = mode_start::graphics_cursor;
  ColourNumber default_colour = mode_start::colour;
  ColourNumber text_colour = mode_start::colour;
  float aspect_factor = mode_start::aspect_factor;  // width of a pixel in units of its height
  float inverse_aspect_factor = mode_start::inverse_aspect_factor;
  TextCursor text_cursor{};
  TextGrid text{};  // what was printed where, kept by the text services
  std::uint8_t active_page = 0;
  std::uint8_t visual_page = 0;
  WorkTally work;  // what the services did to the frame so far, for the pace model
  WorkWatch watch;
};

}  // namespace toerma
