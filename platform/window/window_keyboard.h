// The keyboard of the window host: the window's key events, mapped to PC character codes, fill
// a type-ahead buffer. Taking a key first gathers the events that came meanwhile, so keys typed
// while the picture is drawn are kept in order; waiting sleeps on the window system's events.
// The window's own keys (full screen, screenshot) and its closing are handled here too, also
// while a program computes without waiting.
#pragma once

#include <SDL.h>

#include <atomic>
#include <chrono>
#include <cstdint>

#include "platform/devices/keyboard.h"
#include "platform/pc_keyboard/type_ahead.h"
#include "platform/window/key_mapping.h"
#include "platform/window/window_display.h"

namespace toerma {

class WindowKeyboard : public Keyboard {
 public:
  explicit WindowKeyboard(WindowDisplay& display) : display_(display) {}

  std::optional<std::uint8_t> take_key() override;
  KeyWait wait_for_key() override;
  bool take_break() override;
  bool end_requested() override;
  bool pause(std::chrono::milliseconds duration) override;
  void interrupt() override;

  void handle(const SDL_Event& event);
  // The window was closed, or the process asked to end (SIGTERM, SIGINT).
  bool close_requested() const { return close_requested_; }

 private:
  void apply(const KeyAction& action);

  // While a program computes, the events (a close, SDL's quit event for SIGTERM and SIGINT) are
  // looked at once this many statements have passed and this much time since the last look: a
  // clock read every few statements (the slowest statement, a long print that scrolls, takes
  // about a millisecond), an event poll every few dozen milliseconds.
  static constexpr int statements_between_clock_reads = 16;
  static constexpr std::uint64_t milliseconds_between_looks = 20;

  WindowDisplay& display_;
  KeyMapper mapper_;
  TypeAhead buffer_;
  int breaks_ = 0;
  bool close_requested_ = false;
  std::atomic<bool> interrupted_ = false;
  int statements_since_clock_read_ = 0;
  std::uint64_t last_look_ms_ = 0;
};

}  // namespace toerma
