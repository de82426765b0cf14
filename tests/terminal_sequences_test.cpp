// The terminal's escape sequences from its description: its capabilities where it has them,
// the usual ones where not, and the parameterised ones expanded where the host uses them.
#include "platform/terminal/terminal_sequences.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "platform/terminal/cell_writer.h"

namespace toerma {
namespace {

// The lookup keeps its own copy of the map, so it outlives the argument. A name that is not in the
// map gives nullopt, which stands for a capability the terminal lacks.
CapabilityLookup description(std::map<std::string, std::string> capabilities) {
  return [capabilities](const char* name) -> std::optional<std::string> {
    const auto it = capabilities.find(name);
    if (it == capabilities.end()) return std::nullopt;
    return it->second;
  };
}

TEST(TerminalSequences, ADescriptionsCapabilitiesAreTakenWhereItHasThem) {
  const TerminalSequences usual;
  const TerminalSequences none = sequences_of(description({}), 8);
  EXPECT_EQ(none.enter_alternate_screen, usual.enter_alternate_screen);
  EXPECT_EQ(none.clear_all, "\x1b[H\x1b[2J");
  std::string move;
  // Row and column are passed counting from 0, so 4 and 9 come out as 5 and 10 in the usual form.
  append_cursor_move(none, move, 4, 9);
  EXPECT_EQ(move, "\x1b[5;10H") << "without cup, the usual form counted from 1";

  // This cup has no %i, so its parameters go out unchanged as 4;9, and its final f tells it from
  // the usual form's H.
  const TerminalSequences own = sequences_of(description({{"smcup", "<smcup>"},
                                                          {"cnorm", "<cnorm>"},
                                                          {"sgr0", "<sgr0>"},
                                                          {"cup", "\x1b[%p1%d;%p2%df"},
                                                          {"setaf", "<fg%p1%d>"},
                                                          {"setab", "<bg%p1%d>"}}),
                                             256);
  EXPECT_EQ(own.enter_alternate_screen, "<smcup>");
  EXPECT_EQ(own.show_cursor, "<cnorm>");
  EXPECT_EQ(own.default_colours, "<sgr0>");
  EXPECT_EQ(own.hide_cursor, usual.hide_cursor) << "a capability it lacks";
  // The append functions add to the string they are given, so the earlier move has to go first.
  move.clear();
  append_cursor_move(own, move, 4, 9);
  EXPECT_EQ(move, "\x1b[4;9f") << "its cup, with its own counting";
  std::string colour;
  // True picks the foreground through setaf, false the background through setab.
  append_palette_colour(own, colour, true, 37);
  append_palette_colour(own, colour, false, 248);
  EXPECT_EQ(colour, "<fg37><bg248>");

  // The same colour strings as above with a count of 8 instead of 256, so only the count can cause
  // the fallback.
  const TerminalSequences few_colours =
      sequences_of(description({{"setaf", "<fg%p1%d>"}, {"setab", "<bg%p1%d>"}}), 8);
  colour.clear();
  append_palette_colour(few_colours, colour, true, 37);
  EXPECT_EQ(colour, "\x1b[38;5;37m") << "setaf of a terminal without 256 colours is not used";
}

// An old terminal's description asks for delays ("$<50>"), which the host does not send: the
// marks would show as text.
TEST(TerminalSequences, PaddingMarksAreLeftOut) {
  // The marks cover a whole number, a fraction and the * and / flags. "$<x>" has no number and
  // "$<5" no closing bracket, so neither counts as a delay. The %i in cup adds 1 to both
  // parameters.
  const TerminalSequences own = sequences_of(description({{"clear", "\x1b[H\x1b[J$<50>"},
                                                          {"cup", "\x1b[%i%p1%d;%p2%dH$<5>"},
                                                          {"sgr0", "\x1b[m$<2.5*/>"},
                                                          {"smcup", "$<x>$<5"}}),
                                             8);
  EXPECT_EQ(own.clear_all, "\x1b[H\x1b[J");
  EXPECT_EQ(own.default_colours, "\x1b[m");
  EXPECT_EQ(own.enter_alternate_screen, "$<x>$<5") << "no padding mark: kept as it is";
  std::string move;
  append_cursor_move(own, move, 4, 9);
  EXPECT_EQ(move, "\x1b[5;10H");
}

TEST(TerminalSequences, TheWriterMovesAndColoursByTheTerminalsSequences) {
  const TerminalSequences own = sequences_of(
      description({{"cup", "<%p1%d,%p2%d>"}, {"setaf", "<fg%p1%d>"}, {"setab", "<bg%p1%d>"}}), 256);
  const ViewLayout layout = choose_layout({320, 100});
  CellWriter writer(ColourDepth::palette_256, own);
  writer.reset(layout);
  CellGrid cells(static_cast<std::size_t>(layout.columns * layout.rows));
  std::string out;
  writer.update(cells, out);
  // Drops the output of the first update after the reset, so that only the one changed cell is
  // compared.
  out.clear();
  cells[5].upper = {0xAA, 0xAA, 0xAA};
  writer.update(cells, out);
  // Grey 0xAA is 170; the nearest palette entry is 168, number 232 + 16 = 248. The bytes are the
  // upper half block in UTF-8: the foreground colours the upper half, and the background, black
  // 16, the lower.
  EXPECT_EQ(out, "<0,5><fg248><bg16>\xE2\x96\x80");
}

}  // namespace
}  // namespace toerma
