// The terminal host: the terminal as display, keyboard and speaker. Standard output is the
// terminal too; the start-up messages are written before the picture appears.
#include "platform/terminal/terminal_host.h"

#include <cstdlib>
#include <string>
#include <utility>

#include "platform/terminal/terminal_capabilities.h"
#include "platform/terminal/terminal_colours.h"
#include "platform/terminal/terminal_devices.h"

namespace toerma {
namespace {

// Takes over the terminal through one session, checks that its cursor can be placed, and only then
// builds the devices, which share that session by reference. A failure yields null with the
// terminal given back.
class OpenTerminal final : public OpenedDevices {
 public:
  OpenTerminal(std::unique_ptr<TerminalSession> session, HintKeys keys)
      : session_(std::move(session)),
        display_(*session_, colour_depth_for(std::getenv("COLORTERM")), keys),
        keyboard_(*session_, display_),
        sound_(*session_) {}
  // Runs before the members go; the session's destructor restores again, which then finds its
  // flags cleared and does nothing.
  ~OpenTerminal() override { session_->restore(); }

  Display& display() override { return display_; }
  Keyboard& keyboard() override { return keyboard_; }
  Sound& sound() override { return sound_; }

 private:
  // Declared first, so built before the devices that refer to it and destroyed after them;
  // display_ precedes keyboard_ for the same reason.
  std::unique_ptr<TerminalSession> session_;
  TerminalDisplay display_;
  TerminalKeyboard keyboard_;
  TerminalSound sound_;
};

}  // namespace

std::unique_ptr<OpenedDevices> open_terminal(std::string* refusal, HintKeys keys) {
  std::unique_ptr<TerminalSession> session = TerminalSession::open();
  // `refusal` stays untouched here, which tells this case from the one below.
  if (!session) return nullptr;
  if (!terminal_places_cursor(session->output_fd())) {
    // Ends raw mode before the caller can print the reason.
    session.reset();
    const char* term = std::getenv("TERM");
    if (refusal) {
      *refusal = "the terminal (TERM=";
      *refusal += term ? term : "";
      *refusal += ") cannot place its cursor, so the title picture cannot be drawn on it";
    }
    return nullptr;
  }
  return std::make_unique<OpenTerminal>(std::move(session), keys);
}

}  // namespace toerma
