// The escape sequences the terminal host sends: those of the terminal's own description in the
// terminal description database (terminfo) where the description has the capability, else the
// usual ones that terminals of the ECMA-48 family with the xterm extensions understand. Colours
// in 24-bit form and the marks of an update shown at once have no capability in common use and
// are always the usual ones.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace toerma {

// The marks around an update, so that terminals that can show it at once do; others ignore them.
inline constexpr std::string_view begin_update = "\x1b[?2026h";
inline constexpr std::string_view end_update = "\x1b[?2026l";

struct TerminalSequences {
  std::string enter_alternate_screen = "\x1b[?1049h";  // smcup
  std::string leave_alternate_screen = "\x1b[?1049l";  // rmcup
  std::string hide_cursor = "\x1b[?25l";               // civis
  std::string show_cursor = "\x1b[?25h";               // cnorm
  std::string wrap_off = "\x1b[?7l";                   // rmam
  std::string wrap_on = "\x1b[?7h";                    // smam
  std::string default_colours = "\x1b[0m";             // sgr0
  std::string clear_all = "\x1b[H\x1b[2J";             // clear
  // The parameterised forms (cup; setaf and setab, taken only where the terminal has 256
  // colours), expanded by the database's library; empty: the usual forms.
  std::string cursor_move;
  std::string palette_foreground, palette_background;
};

// A capability's string in the description, or nothing when the description lacks it.
using CapabilityLookup = std::function<std::optional<std::string>(const char* name)>;

// The sequences of a description: its capabilities where it has them; `colours` is the number
// of colours it gives.
TerminalSequences sequences_of(const CapabilityLookup& capability, int colours);

// For the terminal of TERM on this output: the sequences of its description, or the usual ones
// when the database does not know it.
TerminalSequences terminal_sequences(int output_fd);

// Appends the move of the cursor to a row and column counted from 0.
void append_cursor_move(const TerminalSequences& sequences, std::string& out, int row, int column);
// Appends the colour of an entry of the 256-colour palette, for the foreground or background.
void append_palette_colour(const TerminalSequences& sequences, std::string& out, bool foreground,
                           int entry);

}  // namespace toerma
