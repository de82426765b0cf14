// The terminal taken over for the run: raw input without echo, the picture on the alternate
// screen with the cursor hidden, and the terminal given back exactly as it was on every way out,
// a signal that ends the process included. Resizes and a resume after a stop arrive as events on
// a pipe that the keyboard sleeps on together with the input. There is one session per process.
#pragma once

#include <memory>
#include <string_view>

#include "platform/terminal/cell_picture.h"
#include "platform/terminal/terminal_sequences.h"

namespace toerma {

class TerminalSession {
 public:
  // Takes the terminal, or nothing when the process has none: standard input and output, or
  // the one of them that is not a terminal, are replaced by /dev/tty when that is one.
  static std::unique_ptr<TerminalSession> open();
  ~TerminalSession();  // gives the terminal back
  TerminalSession(const TerminalSession&) = delete;
  TerminalSession& operator=(const TerminalSession&) = delete;

  // Writes to the terminal, all of it (unless the terminal is gone).
  void write(std::string_view bytes);

  // The alternate screen, cleared, cursor hidden; and back to the normal screen as it was.
  void enter_picture();
  void leave_picture();
  bool in_picture() const;

  // Gives the terminal back now: normal screen, cursor, the settings it had. Idempotent.
  void restore();

  TerminalSize size() const;
  // The escape sequences of this terminal (platform/terminal/terminal_sequences.h).
  const TerminalSequences& sequences() const;

  // Where the keys come from: standard input, or the terminal itself when that is not one.
  int input_fd() const;
  // Where the picture goes: standard output, or the terminal itself when that is not one.
  int output_fd() const;
  // Readable when an event is waiting.
  int event_fd() const;
  struct Events {
    bool resized = false;
    bool resumed = false;  // the process went on after a stop: the screen must be drawn again
  };
  Events take_events();

 private:
  TerminalSession() = default;
};

}  // namespace toerma
