// The terminal's escape sequences from its description, and the parameterised ones expanded.
#include "platform/terminal/terminal_sequences.h"

#include <string>

#if TOERMA_HAVE_TERMINFO
#include <curses.h>
#include <term.h>
#endif

namespace toerma {
namespace {

// A parameterised capability with its two (or one) numbers filled in; nothing without the
// database's library, or when the capability cannot be expanded.
std::optional<std::string> expand([[maybe_unused]] const std::string& capability,
                                  [[maybe_unused]] int first, [[maybe_unused]] int second = 0) {
#if TOERMA_HAVE_TERMINFO
  const char* expanded = tiparm(capability.c_str(), first, second);
  if (expanded) return std::string(expanded);
#endif
  return std::nullopt;
}

// The capability without its padding marks ("$<5>", "$<2.5*/>"): a delay for terminals of old
// that the database's own output function would turn into waiting, not characters to send. The
// host writes the strings itself, so a mark left in would show as text.
std::string without_padding(const std::string& capability) {
  std::string out;
  for (std::size_t i = 0; i < capability.size(); ++i) {
    if (capability.compare(i, 2, "$<") == 0) {
      std::size_t j = i + 2;
      const auto digits = [&] {
        const std::size_t from = j;
        while (j < capability.size() && capability[j] >= '0' && capability[j] <= '9') ++j;
        return j > from;
      };
      bool valid = digits();
      if (valid && j < capability.size() && capability[j] == '.') {
        ++j;
        digits();
      }
      while (valid && j < capability.size() && (capability[j] == '*' || capability[j] == '/')) {
        ++j;
      }
      if (valid && j < capability.size() && capability[j] == '>') {
        i = j;
        continue;
      }
    }
    out += capability[i];
  }
  return out;
}

}  // namespace

TerminalSequences sequences_of(const CapabilityLookup& capability, int colours) {
  TerminalSequences s;
  const auto take = [&capability](std::string& sequence, const char* name) {
    if (std::optional<std::string> found = capability(name)) sequence = without_padding(*found);
  };
  take(s.enter_alternate_screen, "smcup");
  take(s.leave_alternate_screen, "rmcup");
  take(s.hide_cursor, "civis");
  take(s.show_cursor, "cnorm");
  take(s.wrap_off, "rmam");
  take(s.wrap_on, "smam");
  take(s.default_colours, "sgr0");
  take(s.clear_all, "clear");
  take(s.cursor_move, "cup");
  if (colours >= 256) {
    take(s.palette_foreground, "setaf");
    take(s.palette_background, "setab");
  }
  return s;
}

TerminalSequences terminal_sequences([[maybe_unused]] int output_fd) {
#if TOERMA_HAVE_TERMINFO
  int error = 0;
  if (setupterm(nullptr, output_fd, &error) != OK) return {};
  const CapabilityLookup capability = [](const char* name) -> std::optional<std::string> {
    const char* found = tigetstr(name);
    if (found == nullptr || found == reinterpret_cast<char*>(-1)) return std::nullopt;
    return std::string(found);
  };
  const int colours = tigetnum("colors");
  TerminalSequences s = sequences_of(capability, colours);
  del_curterm(cur_term);
  return s;
#else
  return {};
#endif
}

void append_cursor_move(const TerminalSequences& sequences, std::string& out, int row, int column) {
  if (!sequences.cursor_move.empty()) {
    if (std::optional<std::string> move = expand(sequences.cursor_move, row, column)) {
      out += *move;
      return;
    }
  }
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

void append_palette_colour(const TerminalSequences& sequences, std::string& out, bool foreground,
                           int entry) {
  const std::string& capability =
      foreground ? sequences.palette_foreground : sequences.palette_background;
  if (!capability.empty()) {
    if (std::optional<std::string> colour = expand(capability, entry)) {
      out += *colour;
      return;
    }
  }
  out += foreground ? "\x1b[38;5;" : "\x1b[48;5;";
  out += std::to_string(entry);
  out += 'm';
}

}  // namespace toerma
