// The window's event loop, as far as the program waits on keys.
#include "platform/window/window_keyboard.h"

#include <cstdio>

namespace toerma {

// Sends SDL's events down one path: handle sorts each event, the mapper turns keys into actions,
// and apply puts their codes in the type-ahead buffer, counts breaks and runs window commands.
// Taking a key, waiting, pausing and the check between statements all feed that path, so what one
// call gathers is there for the next.
void WindowKeyboard::apply(const KeyAction& action) {
  buffer_.type_all(action.codes);
  if (action.break_request) ++breaks_;
  switch (action.command) {
    case WindowCommand::none:
      break;
    case WindowCommand::toggle_full_screen:
      display_.toggle_full_screen();
      break;
    case WindowCommand::save_screenshot:
      display_.save_screenshot();
      break;
  }
}

void WindowKeyboard::handle(const SDL_Event& event) {
  if (event.type != SDL_KEYDOWN && event.type != SDL_TEXTINPUT) mapper_.other_event();
  switch (event.type) {
    case SDL_QUIT:
      close_requested_ = true;
      break;
    case SDL_KEYDOWN:
      apply(mapper_.key_down(event.key.keysym));
      break;
    case SDL_TEXTINPUT:
      apply(mapper_.text_input(event.text.text));
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) close_requested_ = true;
      display_.handle_event(event);
      break;
    default:
      display_.handle_event(event);
      break;
  }
}

std::optional<std::uint8_t> WindowKeyboard::take_key() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  return buffer_.take();
}

KeyWait WindowKeyboard::wait_for_key() {
  // Keys can only be typed into a window on the screen.
  if (!display_.shown()) display_.show_window();
  for (;;) {
    if (!buffer_.empty()) return KeyWait::key_ready;
    // Keys already buffered are handed out before a close is reported. The exchange clears an
    // interrupt, so it ends one wait, while close_requested_ stays set.
    if (close_requested_ || interrupted_.exchange(false)) return KeyWait::close_requested;
    SDL_Event event;
    if (!display_.wait_event(&event)) {
      std::fprintf(stderr, "toerma: the window's events cannot be read: %s\n", SDL_GetError());
      return KeyWait::close_requested;
    }
    handle(event);
  }
}

bool WindowKeyboard::end_requested() {
  if (interrupted_.exchange(false)) return true;
  // Calls 1 to 15 only return the flag; the 16th resets the count and reads the clock, and if
  // fewer than 20 ms have passed, another 16 calls go by before the next reading.
  if (++statements_since_clock_read_ < statements_between_clock_reads) return close_requested_;
  statements_since_clock_read_ = 0;
  const std::uint64_t now = SDL_GetTicks64();
  if (now - last_look_ms_ < milliseconds_between_looks) return close_requested_;
  last_look_ms_ = now;
  display_.restore_title_when_due();
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  return close_requested_;
}

bool WindowKeyboard::pause(std::chrono::milliseconds duration) {
  const std::uint64_t end = SDL_GetTicks64() + static_cast<std::uint64_t>(duration.count());
  SDL_Event event;
  for (;;) {
    while (SDL_PollEvent(&event)) handle(event);
    const std::uint64_t now = SDL_GetTicks64();
    last_look_ms_ = now;
    display_.restore_title_when_due();
    if (close_requested_ || interrupted_.exchange(false)) return true;
    if (now >= end) return false;
    // An event ends only this wait, not the pause: the loop goes round with the time left, which
    // is at least 1 ms here because now < end.
    if (SDL_WaitEventTimeout(&event, static_cast<int>(end - now))) handle(event);
  }
}

// SDL_PushEvent may be called from any thread; the event only wakes the wait.
void WindowKeyboard::interrupt() {
  // Set before the push, so that a wait woken by the event finds the flag already true.
  interrupted_ = true;
  SDL_Event wake{};
  wake.type = SDL_USEREVENT;
  SDL_PushEvent(&wake);
}

bool WindowKeyboard::take_break() {
  if (breaks_ == 0) return false;
  --breaks_;
  return true;
}

}  // namespace toerma
