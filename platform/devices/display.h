// The display device of the host: shows the 320x200 frame of colour numbers through the four
// colours the palette selects, and the text screen of the start-up mode. The base class is the
// null display: it shows nothing. A host overrides what it can show.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/devices/device.h"

namespace toerma {

inline constexpr int frame_width = 320;
inline constexpr int frame_height = 200;

// One pixel per byte, row by row from the top; each byte is a colour number 0 to 3.
using FramePixels = std::array<std::uint8_t, frame_width * frame_height>;

struct Rgb {
  std::uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The RGB colour that each colour number 0 to 3 shows at the moment.
using ShownColours = std::array<Rgb, 4>;

// The text grid of the graphics mode: 25 rows of 40 cells of 8x8 pixels.
inline constexpr int text_rows = 25;
inline constexpr int text_columns = 40;

// The character printed last in each cell of the text grid, row by row from the top (code page
// 437), 0 where none was printed since the grid was cleared: the picture's text, for those who
// cannot see the picture. Figures drawn over a character leave it here.
using TextGrid = std::array<std::uint8_t, text_rows * text_columns>;

class Display : public Device {
 public:
  // Whether the display can show colour; on a monochrome display the graphics mode is refused.
  virtual bool colour() const { return true; }

  // The 320x200 four-colour mode is now in effect, with a blank frame.
  virtual void enter_graphics() {}
  // The frame may have changed; called before the program waits and before the display
  // leaves the graphics mode, and on a display with a live rate while the program computes.
  virtual void show_frame(const FramePixels&) {}
  // How many times a second, at most, the display shows the frame while the program computes
  // without waiting; 0 (the null display): only when it waits and when the mode ends.
  virtual int live_rate() const { return 0; }
  // The text grid's characters; called after show_frame where the program waits for a key
  // and where it ends.
  virtual void show_text(const TextGrid&) {}
  // The palette changed: the same colour numbers now show these colours. Recolour, do not
  // expect the frame again.
  virtual void show_palette(const ShownColours&) {}
  // The display is back in the text mode it had at start; the picture is gone.
  virtual void leave_graphics() {}

  // Characters written while the text mode is in effect (code page 437); code 7 is not among
  // them, it sounds the speaker.
  virtual void write_text_screen(std::span<const std::uint8_t>) {}
  // The text of a run-time error report, as written on the screen. Every display keeps it, for
  // the executable to write where it stays readable once the picture is gone.
  void report_error(std::string_view text) { reports.emplace_back(text); }
  std::vector<std::string> reports;  // texts of run-time error reports, in order
};

}  // namespace toerma
