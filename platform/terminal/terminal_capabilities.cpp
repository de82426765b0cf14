// Asking the terminal description database (terminfo) for the cursor address.
#include "platform/terminal/terminal_capabilities.h"

#include <cstdlib>

#if TOERMA_HAVE_TERMINFO
#include <curses.h>
#include <term.h>
#endif

namespace toerma {
namespace {

// Whether the description of the terminal has "cup"; nothing when it has no description.
std::optional<bool> described_with_cursor_address([[maybe_unused]] int output_fd) {
#if TOERMA_HAVE_TERMINFO
  int error = 0;
  if (setupterm(nullptr, output_fd, &error) != OK) return std::nullopt;
  char capability[] = "cup";
  const char* cup = tigetstr(capability);
  const bool has = cup != nullptr && cup != reinterpret_cast<char*>(-1);
  del_curterm(cur_term);
  return has;
#else
  return std::nullopt;
#endif
}

}  // namespace

bool places_cursor(std::string_view term, std::optional<bool> described_with_cursor_address) {
  if (term.empty() || term == "dumb") return false;
  return described_with_cursor_address.value_or(true);
}

bool terminal_places_cursor(int output_fd) {
  const char* term = std::getenv("TERM");
  if (!term || !*term) return false;
  return places_cursor(term, described_with_cursor_address(output_fd));
}

}  // namespace toerma
