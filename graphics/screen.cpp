// Mode setting, colours and clearing of the 320x200 four-colour mode. Only mode 1 is built;
// every other mode number is refused with error 5.
#include "graphics/screen.h"

#include <array>

#include "base/runtime_error.h"
#include "graphics/graphics_context.h"

namespace toerma {
namespace {

constexpr std::array<Rgb, 16> adapter_colours = {{
    {0x00, 0x00, 0x00},  // 0 black
    {0x00, 0x00, 0xAA},  // 1 blue
    {0x00, 0xAA, 0x00},  // 2 green
    {0x00, 0xAA, 0xAA},  // 3 cyan
    {0xAA, 0x00, 0x00},  // 4 red
    {0xAA, 0x00, 0xAA},  // 5 magenta
    {0xAA, 0x55, 0x00},  // 6 brown
    {0xAA, 0xAA, 0xAA},  // 7 light grey
    {0x55, 0x55, 0x55},  // 8 dark grey
    {0x55, 0x55, 0xFF},  // 9 light blue
    {0x55, 0xFF, 0x55},  // 10 light green
    {0x55, 0xFF, 0xFF},  // 11 light cyan
    {0xFF, 0x55, 0x55},  // 12 light red
    {0xFF, 0x55, 0xFF},  // 13 light magenta
    {0xFF, 0xFF, 0x55},  // 14 yellow
    {0xFF, 0xFF, 0xFF},  // 15 white
}};

// Colour numbers 1 to 3 of each palette with the intensity off; the intensity adds 8.
constexpr std::array<std::array<int, 3>, 2> palette_colours = {{{2, 4, 6}, {3, 5, 7}}};

constexpr std::int16_t graphics_mode = 1;  // 320x200, four colours

void tell_palette(GraphicsContext& m) {
  m.display.show_palette(shown_colours(m.screen.palette));
}

}  // namespace

const Rgb& adapter_colour(int number) {
  return adapter_colours[static_cast<std::size_t>(number & 15)];
}

ShownColours shown_colours(const PaletteState& p) {
  ShownColours c{};
  c[0] = adapter_colour(p.background);
  for (std::size_t i = 0; i < 3; ++i) {
    c[i + 1] = adapter_colour(palette_colours[p.palette & 1][i] + (p.intensity ? 8 : 0));
  }
  return c;
}

void require_graphics_mode(const ScreenState& s) {
  if (!s.graphics) raise_error(error::illegal_call);
}

void set_screen_mode(GraphicsContext& m, OptionalArg mode, OptionalArg colour_switch,
                     OptionalArg active_page, OptionalArg visual_page) {
  ScreenState& s = m.screen;
  // An omitted mode is the one in effect; an omitted switch selects burst off in mode 1.
  const std::int16_t wanted = mode.value_or(s.mode);
  const std::int16_t switch_value = colour_switch.value_or(wanted == graphics_mode ? 1 : 0);
  // Only mode 1 is built, and only on a colour display; a refusal changes nothing.
  if (wanted != graphics_mode || !m.display.colour()) raise_error(error::illegal_call);
  const bool burst_off = switch_value != 0;
  // A new mode or variant initialises the display; the same one keeps picture and cursor.
  if (!(s.graphics && s.mode == wanted && s.colour_switch == burst_off)) {
    s.mode = wanted;
    s.colour_switch = burst_off;
    s.graphics = true;
    s.frame.fill(0);
    s.work.block_pixels += s.frame.size();
    s.text.fill(0);
    s.palette = PaletteState{};
    s.text_cursor = TextCursor{};
    s.active_page = 0;
    s.visual_page = 0;
    // A new display mode: the host starts it with a blank frame (also for the other variant).
    m.display.enter_graphics();
    m.display.show_frame(s.frame);
    tell_palette(m);
  }
  // The mode's parameters, every time.
  s.clip = ClipRect{};
  s.graphics_cursor = mode_start::graphics_cursor;
  s.default_colour = mode_start::colour;
  s.text_colour = mode_start::colour;
  m.draw.draw_colour = mode_start::colour;
  s.aspect_factor = mode_start::aspect_factor;
  s.inverse_aspect_factor = mode_start::inverse_aspect_factor;
  // Mode 1 has page 0 only; a page is refused after the mode has changed.
  if ((active_page && *active_page != 0) || (visual_page && *visual_page != 0)) {
    raise_error(error::illegal_call);
  }
}

void set_colours(GraphicsContext& m, OptionalArg background, OptionalArg palette,
                 OptionalArg third) {
  ScreenState& s = m.screen;
  if (!s.graphics) {
    // In the text mode the arguments are text attributes: foreground 0 to 31, background and
    // border 0 to 15. Only their ranges are checked; the text screen is the host's.
    if ((background && (*background < 0 || *background > 31)) ||
        (palette && (*palette < 0 || *palette > 15)) || (third && (*third < 0 || *third > 15))) {
      raise_error(error::illegal_call);
    }
    return;
  }
  if (background) {
    s.palette.background = static_cast<std::uint8_t>(*background & 15);
    s.palette.intensity = false;
  }
  if (palette) {
    s.default_colour = highest_colour;
    s.palette.palette = static_cast<std::uint8_t>(*palette & 1);
  }
  if (third) s.text_colour = static_cast<ColourNumber>(*third & highest_colour);
  if (background || palette) tell_palette(m);
}

void clear_screen(GraphicsContext& m) {
  ScreenState& s = m.screen;
  if (!s.graphics) {
    s.text_cursor = TextCursor{};
    return;
  }
  s.frame.fill(0);  // the clip rectangle is always the whole frame
  s.work.block_pixels += s.frame.size();
  s.text.fill(0);
  s.graphics_cursor = mode_start::graphics_cursor;
  s.text_cursor = TextCursor{};
}

void present_screen(GraphicsContext& m) {
  if (!m.screen.graphics) return;
  m.display.show_frame(m.screen.frame);
}

void present_text(GraphicsContext& m) {
  if (m.screen.graphics) m.display.show_text(m.screen.text);
}

}  // namespace toerma
