// Placeholder until text on the graphics screen is built: text of a text mode goes to the
// host's text screen, text on the graphics screen is not drawn yet.
#include "graphics/text.h"

#include "services/machine.h"

namespace toerma {

void locate_text(Machine&, OptionalArg, OptionalArg) {}
void print_text(Machine& m, const TextValue& value) { write_text(m, value.codes()); }
void print_newline(Machine& m) {
  const std::uint8_t cr = 13;
  write_text(m, {&cr, 1});
}
void write_text(Machine& m, std::span<const std::uint8_t> run) {
  if (!m.screen.graphics) m.host.display.write_text_screen(run);
}
void draw_glyph(ScreenState&, std::uint8_t, int, int, ColourNumber) {}
void scroll_text_area(ScreenState&) {}

}  // namespace toerma
