// The screen model: mode setting and its two variants, colours, clearing and the clip test.
#include "graphics/screen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "support/machine_fixture.h"

namespace toerma {
namespace {

using testing::error_of;
using testing::TestMachine;

constexpr Rgb black{0x00, 0x00, 0x00};
constexpr Rgb cyan{0x00, 0xAA, 0xAA};
constexpr Rgb red{0xAA, 0x00, 0x00};
constexpr Rgb light_grey{0xAA, 0xAA, 0xAA};
// Each channel of the light shades is 0x55 above that of the plain one: 00 AA AA becomes 55 FF FF.
constexpr Rgb light_cyan{0x55, 0xFF, 0xFF};
constexpr Rgb white{0xFF, 0xFF, 0xFF};

std::string describe(const ShownColours& c) {
  std::string out;
  // One colour takes six digits, a space and the closing zero, 8 bytes in all, so 16 are enough.
  char buf[16];
  for (const Rgb& rgb : c) {
    std::snprintf(buf, sizeof buf, "%02X%02X%02X ", rgb.r, rgb.g, rgb.b);
    out += buf;
  }
  return out;
}

// Leaves marks that a re-initialisation would wipe out or reset.
void mark_state(Machine& m) {
  plot_pixel(m.screen, {10, 20}, 2);
  // In graphics mode the three arguments are background, palette and text colour. In text mode
  // they are checked as attributes and leave the palette as it is, so mode 1 must be set before
  // this helper is called.
  set_colours(m, 4, 0, 1);
  m.screen.text_cursor = {7, 9};
  // This point lies outside the 320 by 200 frame, so no reset to the centre can be mistaken for
  // it.
  m.screen.graphics_cursor = {-5, 300};
  m.draw.draw_colour = 1;
}

TEST(ScreenMode, ColoursShownAfterModeAloneAndAfterTheTitleColours) {
  TestMachine t;
  set_screen_mode(t.m, 1);
  // These are adapter colours 0, 11, 13 and 15: background 0 with palette 1 at high intensity, the
  // state a default PaletteState holds.
  const ShownColours after_mode{black, light_cyan, {0xFF, 0x55, 0xFF}, white};
  EXPECT_EQ(t.headless.display.colours, after_mode) << describe(t.headless.display.colours);
  EXPECT_TRUE(t.headless.display.in_graphics);

  // Palette 1 was already in effect. What changes is the intensity, which a background argument
  // switches off, so colours 1 to 3 drop from 11, 13, 15 to 3, 5, 7.
  set_colours(t.m, 0, 1);
  const ShownColours title{black, cyan, {0xAA, 0x00, 0xAA}, light_grey};
  EXPECT_EQ(t.headless.display.colours, title) << describe(t.headless.display.colours);
  EXPECT_EQ(shown_colours(t.m.screen.palette), title);
}

TEST(ScreenMode, StateAfterModeOne) {
  TestMachine t;
  // Set before the mode, so that the check further down can tell an angle left alone from one put
  // back to its default.
  t.m.draw.draw_angle = 90;
  set_screen_mode(t.m, 1);
  const ScreenState& s = t.m.screen;
  EXPECT_EQ(s.mode, 1);
  EXPECT_TRUE(s.colour_switch);
  EXPECT_TRUE(s.graphics);
  EXPECT_EQ(s.palette, PaletteState{});
  EXPECT_EQ(s.graphics_cursor, (ScreenPoint{160, 100}));
  EXPECT_EQ(s.text_cursor, (TextCursor{1, 1}));
  EXPECT_EQ(s.default_colour, 3);
  EXPECT_EQ(s.text_colour, 3);
  EXPECT_EQ(t.m.draw.draw_colour, 3);
  EXPECT_EQ(t.m.draw.draw_angle, 90) << "the pen's angle is not the mode's";
  // The bits themselves (memcpy, as not every C++ library has std::bit_cast yet).
  const auto bits = [](float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, sizeof b);
    return b;
  };
  // These are the floats nearest to 5/6 and to 1.2. Comparing bits lets no neighbouring float
  // pass, which a check with a tolerance would.
  EXPECT_EQ(bits(s.aspect_factor), 0x3F555555U);
  EXPECT_EQ(bits(s.inverse_aspect_factor), 0x3F99999AU);
}

TEST(ScreenMode, SameVariantKeepsThePictureOtherVariantStartsAfresh) {
  TestMachine t;
  set_screen_mode(t.m, 1);
  mark_state(t.m);
  // Mode 1 again, and the mode omitted (the one in effect): the burst-off variant both times.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0) set_screen_mode(t.m, 1);
    if (pass == 1) set_screen_mode(t.m, std::nullopt);
    const ScreenState& s = t.m.screen;
    EXPECT_EQ(read_pixel(s, {10, 20}), 2) << "pass " << pass;
    EXPECT_EQ(s.text_cursor, (TextCursor{7, 9})) << "pass " << pass;
    EXPECT_EQ(s.palette, (PaletteState{4, 0, false})) << "pass " << pass;
    // From here on the values are reset even though the picture is kept: the graphics cursor goes
    // back to the centre, and both colours to 3. Pixels, text cursor and palette above keep what
    // mark_state left.
    EXPECT_EQ(s.graphics_cursor, (ScreenPoint{160, 100})) << "pass " << pass;
    EXPECT_EQ(s.text_colour, 3) << "pass " << pass;
    EXPECT_EQ(t.m.draw.draw_colour, 3) << "pass " << pass;
    // The first pass has reset part of the state, so it is marked again. Without this the second
    // pass would find the cursor and colours already at their defaults and prove nothing about
    // them.
    mark_state(t.m);
  }

  // Switch 0 is the burst-on variant: a different display mode, so the display starts afresh;
  // and so it does going back to the switch omitted.
  for (OptionalArg colour_switch : {OptionalArg{0}, OptionalArg{}}) {
    // The order of the two values matters: 0 leaves the burst-off variant set above, and the
    // omitted switch then returns to it, so each round is a real change of variant and has to wipe
    // the marks.
    mark_state(t.m);
    set_screen_mode(t.m, 1, colour_switch);
    const ScreenState& s = t.m.screen;
    EXPECT_EQ(s.colour_switch, colour_switch.has_value() ? false : true);
    EXPECT_EQ(read_pixel(s, {10, 20}), 0);
    EXPECT_EQ(s.text_cursor, (TextCursor{1, 1}));
    EXPECT_EQ(s.palette, PaletteState{});
    // The display itself must have received the default colours, not only the screen state.
    EXPECT_EQ(t.headless.display.colours, shown_colours(PaletteState{}));
  }
  // Any switch other than 0 is the burst-off variant.
  mark_state(t.m);
  // The loop ended with the switch omitted, which is the burst-off variant. As -7 selects the same
  // one, the marked pixel survives.
  set_screen_mode(t.m, 1, -7);
  EXPECT_EQ(read_pixel(t.m.screen, {10, 20}), 2);
}

TEST(ScreenMode, PageOtherThanZeroIsRefusedAfterTheModeChange) {
  for (int which = 0; which < 2; ++which) {
    // Each page argument gets a machine of its own, since the refused call still leaves graphics
    // mode on and would hide whether the second call switched it.
    TestMachine t;
    const auto e = error_of([&] {
      if (which == 0) set_screen_mode(t.m, 1, {}, 1);
      if (which == 1) set_screen_mode(t.m, 1, {}, 0, -1);
    });
    EXPECT_EQ(e, 5) << "page argument " << which;
    EXPECT_TRUE(t.m.screen.graphics) << "page argument " << which;
    EXPECT_EQ(t.m.screen.mode, 1);
    EXPECT_TRUE(t.headless.display.in_graphics);
    EXPECT_EQ(t.m.draw.draw_colour, 3) << "the mode's parameters were loaded first";
  }
  TestMachine t;
  // Page 0 given outright for both arguments is accepted, as is switch 1.
  EXPECT_EQ(error_of([&] { set_screen_mode(t.m, 1, 1, 0, 0); }), std::nullopt);
}

TEST(ScreenMode, RefusedModesChangeNothing) {
  TestMachine t;
  // Before any mode: omitting the mode asks for the text mode in effect, which is not built.
  EXPECT_EQ(error_of([&] { set_screen_mode(t.m, std::nullopt); }), 5);
  EXPECT_FALSE(t.m.screen.graphics);

  set_screen_mode(t.m, 1);
  // The state is marked once, before the loop, so every refusal has to leave it whole for the next
  // one. The draw colour of 1 and the cursor off the screen would both show a mode whose
  // parameters were loaded before the error.
  mark_state(t.m);
  for (int mode : {-1, 0, 2, 3, 4, 5, 6, 7, 9, 12, 13, 32767, -32768}) {
    EXPECT_EQ(error_of([&] { set_screen_mode(t.m, static_cast<std::int16_t>(mode)); }), 5)
        << "mode " << mode;
    const ScreenState& s = t.m.screen;
    EXPECT_EQ(s.mode, 1) << "mode " << mode;
    EXPECT_EQ(read_pixel(s, {10, 20}), 2) << "mode " << mode;
    EXPECT_EQ(s.graphics_cursor, (ScreenPoint{-5, 300})) << "mode " << mode;
    EXPECT_EQ(t.m.draw.draw_colour, 1) << "mode " << mode;
  }

  TestMachine mono;
  // On a monochrome display even mode 1 is refused, and before anything is switched: unlike after
  // a bad page number, neither the state nor the display is in graphics mode.
  mono.headless.display.monochrome = true;
  EXPECT_EQ(error_of([&] { set_screen_mode(mono.m, 1); }), 5);
  EXPECT_FALSE(mono.m.screen.graphics);
  EXPECT_FALSE(mono.headless.display.in_graphics);
}

TEST(ScreenMode, DrawingNeedsTheGraphicsMode) {
  TestMachine t;
  EXPECT_EQ(error_of([&] { require_graphics_mode(t.m.screen); }), 5);
  set_screen_mode(t.m, 1);
  EXPECT_EQ(error_of([&] { require_graphics_mode(t.m.screen); }), std::nullopt);
}

TEST(SetColours, EachArgumentInItsOrder) {
  // Numbers out of range wrap instead of raising an error. The background keeps its low four bits,
  // so 16 gives 0 and -1 gives 15; the palette keeps its lowest bit, so 2 and -2 give 0 and 3
  // gives 1; the third argument keeps two bits, so 6 gives text colour 2. The expected palette
  // state lists background, palette and intensity.
  const struct {
    OptionalArg background, palette, third;
    PaletteState palette_state;
    ColourNumber default_colour, text_colour;
  } cases[] = {
      // Background alone switches the intensity off and keeps the palette and default colour.
      {4, {}, {}, {4, 1, false}, 2, 3},
      {16, 2, {}, {0, 0, false}, 3, 3},
      {-1, 3, {}, {15, 1, false}, 3, 3},
      // Palette alone keeps the background and the intensity; default_colour is back to 3.
      {{}, 0, {}, {0, 0, true}, 3, 3},
      {{}, -2, {}, {0, 0, true}, 3, 3},
      {{}, {}, 6, {0, 1, true}, 2, 2},
      {{}, {}, -1, {0, 1, true}, 2, 3},
      {{}, {}, {}, {0, 1, true}, 2, 3},
  };
  for (const auto& c : cases) {
    TestMachine t;
    set_screen_mode(t.m, 1);
    t.m.screen.default_colour = 2;  // to see whether the palette argument resets it
    // Taken after the mode is set, as only frames shown by set_colours itself count. New colours
    // have to reach the display without the frame being sent again.
    const int shown_before = t.headless.display.frames_shown;
    EXPECT_EQ(error_of([&] { set_colours(t.m, c.background, c.palette, c.third); }), std::nullopt);
    // In the label, 99 stands for an omitted argument; no case passes that number.
    const std::string args = std::to_string(c.background.value_or(99)) + "," +
                             std::to_string(c.palette.value_or(99)) + "," +
                             std::to_string(c.third.value_or(99));
    EXPECT_EQ(t.m.screen.palette, c.palette_state) << args;
    EXPECT_EQ(t.headless.display.colours, shown_colours(c.palette_state)) << args;
    EXPECT_EQ(t.m.screen.default_colour, c.default_colour) << args;
    EXPECT_EQ(t.m.screen.text_colour, c.text_colour) << args;
    EXPECT_EQ(t.headless.display.frames_shown, shown_before) << args << ": frame repainted";
  }
}

TEST(SetColours, BackgroundShowsEachAdapterColour) {
  // Indexed by adapter colour number, 0 to 15, and written out here so that the colours are
  // checked against values that do not come from shown_colours.
  const std::vector<Rgb> adapter = {
      {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
      {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
      {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
      {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF}};
  TestMachine t;
  set_screen_mode(t.m, 1);
  for (std::int16_t b = 0; b < 16; ++b) {
    set_colours(t.m, b);
    EXPECT_EQ(t.headless.display.colours[0], adapter[static_cast<std::size_t>(b)]) << b;
  }
  // Colour numbers 1 to 3 of the four palette and intensity combinations.
  const struct {
    // Palette 1 starts one adapter colour above palette 0, and high intensity adds 8: 2 and 3
    // become 10 and 11.
    PaletteState p;
    int first;  // adapter colour of colour number 1; 2 and 3 follow two apart
  } palettes[] = {{{0, 0, false}, 2}, {{0, 0, true}, 10}, {{0, 1, false}, 3}, {{0, 1, true}, 11}};
  for (const auto& c : palettes) {
    const ShownColours shown = shown_colours(c.p);
    for (int n = 1; n <= 3; ++n) {
      // With palette 0 at low intensity, for example, first is 2 and colours 1, 2 and 3 are
      // adapter colours 2, 4 and 6.
      EXPECT_EQ(shown[static_cast<std::size_t>(n)],
                adapter[static_cast<std::size_t>(c.first + 2 * (n - 1))])
          << "palette " << int{c.p.palette} << " intensity " << c.p.intensity << " colour " << n;
    }
  }
}

TEST(SetColours, TextModeChecksTheAttributeRanges) {
  // No mode is set in this test, so the same three arguments now mean foreground, background and
  // border. The foreground runs up to 31, the other two up to 15, and a number outside is refused
  // with error 5, where graphics mode would wrap it.
  const struct {
    OptionalArg foreground, background, border;
    bool refused;
  } cases[] = {
      {31, 15, 15, false}, {0, 0, 0, false},   {32, {}, {}, true}, {-1, {}, {}, true},
      {{}, 16, {}, true},  {{}, {}, 16, true}, {{}, {}, -1, true},
  };
  for (const auto& c : cases) {
    TestMachine t;
    const auto e = error_of([&] { set_colours(t.m, c.foreground, c.background, c.border); });
    EXPECT_EQ(e.has_value(), c.refused)
        << c.foreground.value_or(99) << "," << c.background.value_or(99) << ","
        << c.border.value_or(99);
    if (e) {
      EXPECT_EQ(*e, 5);
    }
    // Holds for the accepted cases too: text attributes do not touch the graphics palette.
    EXPECT_EQ(t.m.screen.palette, PaletteState{});
  }
}

TEST(ClearScreen, BlanksTheFrameAndKeepsThePalette) {
  TestMachine t;
  set_screen_mode(t.m, 1);
  mark_state(t.m);
  // Comes after mark_state so that no pixel is 0 beforehand; the loop below would otherwise pass
  // on pixels that were never cleared.
  t.m.screen.frame.fill(3);
  t.m.screen.text_cursor = {24, 0};  // a pending scroll
  // Differs from the 3 that setting a mode gives, so a clear that also reset the default colour
  // would show.
  t.m.screen.default_colour = 2;
  clear_screen(t.m);
  const ScreenState& s = t.m.screen;
  // The frame is stored row by row, so the remainder by the width is x and the quotient is y:
  // index 330 is pixel (10,1). The assertion ends the test at the first wrong pixel instead of
  // reporting thousands.
  for (std::size_t i = 0; i < s.frame.size(); ++i) {
    ASSERT_EQ(s.frame[i], 0) << "pixel (" << i % frame_width << "," << i / frame_width << ")";
  }
  EXPECT_EQ(s.graphics_cursor, (ScreenPoint{160, 100}));
  EXPECT_EQ(s.text_cursor, (TextCursor{1, 1}));
  // Clearing keeps the text colour mark_state chose, whereas setting the mode again would put it
  // back to 3.
  EXPECT_EQ(s.text_colour, 1);
  EXPECT_EQ(s.default_colour, 2);
  EXPECT_EQ(s.palette, (PaletteState{4, 0, false}));
  // The display's copy of the frame is compared only after this call, which hands it the cleared
  // one.
  present_screen(t.m);
  // Every pixel is now 0 and so shows the background, which mark_state set to 4, red.
  EXPECT_EQ(t.headless.display.colours[0], red) << "the whole screen shows the background";
  EXPECT_EQ(t.headless.display.frame, s.frame);
}

TEST(Clip, BoundsAreInclusiveAndSigned) {
  const struct {
    ScreenPoint p;
    bool inside;
  } cases[] = {
      {{-1, 0}, false},     {{320, 0}, false}, {{0, 200}, false},  {{0, -1}, false},
      {{-32768, 5}, false}, {{0, 0}, true},    {{319, 199}, true}, {{160, 100}, true},
  };
  // A fresh state, with no mode set, already has the whole frame as its clip rectangle: x from 0
  // to 319 and y from 0 to 199. Hence (319,199) is inside, while 320, 200 and -1 are each one step
  // out.
  ScreenState s;
  for (const auto& c : cases) {
    EXPECT_EQ(in_clip(s, c.p), c.inside) << "(" << c.p.x << "," << c.p.y << ")";
  }
}

}  // namespace
}  // namespace toerma
