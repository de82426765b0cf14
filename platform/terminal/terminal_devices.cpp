// The terminal's display, keyboard and speaker.
#include "platform/terminal/terminal_devices.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "base/code_page_437.h"

namespace toerma {
namespace {

// How long the terminal must stay quiet after an Escape before it counts as the Escape key and
// not as the start of a key's escape sequence.
constexpr auto escape_wait = std::chrono::milliseconds(100);

}  // namespace

void TerminalDisplay::enter_graphics() {
  graphics_ = true;
  frame_.fill(0);
  session_.enter_picture();
  redraw();
}

void TerminalDisplay::show_frame(const FramePixels& frame) {
  if (graphics_ && frame == frame_) return;  // drawn already
  frame_ = frame;
  if (graphics_) draw();
}

void TerminalDisplay::show_palette(const ShownColours& colours) {
  colours_ = colours;
  if (graphics_) draw();
}

void TerminalDisplay::leave_graphics() {
  if (!graphics_) return;
  graphics_ = false;
  session_.leave_picture();
}

void TerminalDisplay::write_text_screen(std::span<const std::uint8_t> text) {
  // The text screen of the start-up mode is the terminal's normal screen: the control codes do
  // what the PC's teletype output does with them, every other code shows its character.
  std::string out;
  for (std::uint8_t code : text) {
    switch (code) {
      case 8:
        out += '\b';
        break;
      case 10:
        out += '\n';
        break;
      case 13:
        out += '\r';
        break;
      default:
        out += utf8_from_code_page_437({&code, 1});
    }
  }
  session_.write(out);
}

void TerminalDisplay::redraw() {
  if (!graphics_) return;
  const TerminalSize size = session_.size();
  layout_ = choose_layout(size);
  const TerminalSequences& sequences = session_.sequences();
  std::string out = sequences.default_colours + sequences.clear_all;
  if (layout_.hint_row >= 0) {
    append_cursor_move(sequences, out, layout_.hint_row, 0);
    out += view_hint(layout_, size.columns, static_cast<long>(::getpid()), keys_);
  }
  session_.write(out);
  writer_.reset(layout_);
  draw();
}

void TerminalDisplay::draw() {
  std::string out(begin_update);
  writer_.update(render_cells(frame_, colours_, layout_), out);
  if (out.size() == begin_update.size()) return;  // nothing changed
  out += session_.sequences().default_colours;
  out += end_update;
  session_.write(out);
}

TerminalKeyboard::TerminalKeyboard(TerminalSession& session, TerminalDisplay& display)
    : session_(session), display_(display) {
  if (::pipe2(wake_, O_CLOEXEC | O_NONBLOCK) != 0) wake_[0] = wake_[1] = -1;
}

TerminalKeyboard::~TerminalKeyboard() {
  for (const int fd : wake_) {
    if (fd >= 0) ::close(fd);
  }
}

void TerminalKeyboard::interrupt() {
  interrupted_ = true;
  const char byte = 0;
  if (wake_[1] >= 0 && ::write(wake_[1], &byte, 1) < 0) {
    // the pipe is full: a byte already waits to end the poll
  }
}

std::optional<std::uint8_t> TerminalKeyboard::take_key() {
  if (keys_.empty() && !gone_) take_input(0);
  return keys_.take();
}

KeyWait TerminalKeyboard::wait_for_key() {
  for (;;) {
    if (!keys_.empty()) return KeyWait::key_ready;
    // The terminal is gone (hung up): nobody can type any more, end as a closed window does.
    if (gone_ || interrupted_.exchange(false)) return KeyWait::close_requested;
    int timeout_ms = -1;  // sleep until the terminal sends something
    if (decoder_.pending()) {
      const auto left = escape_wait - (std::chrono::steady_clock::now() - unsettled_since_);
      timeout_ms = static_cast<int>(
          std::max<std::int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
    }
    take_input(timeout_ms);
  }
}

bool TerminalKeyboard::end_requested() {
  if (interrupted_.exchange(false)) return true;
  if (++statements_since_clock_read_ < statements_between_clock_reads) return gone_;
  statements_since_clock_read_ = 0;
  const auto now = std::chrono::steady_clock::now();
  if (now - last_look_ < time_between_looks || gone_) return gone_;
  last_look_ = now;
  take_input(0);
  return gone_;
}

bool TerminalKeyboard::pause(std::chrono::milliseconds duration) {
  const auto end = std::chrono::steady_clock::now() + duration;
  while (!gone_) {
    if (interrupted_.exchange(false)) return true;
    const auto now = std::chrono::steady_clock::now();
    last_look_ = now;
    if (now >= end) break;
    take_input(static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(end - now).count()));
  }
  return gone_;
}

bool TerminalKeyboard::take_input(int timeout_ms) {
  std::array<pollfd, 3> fds = {
      {{session_.input_fd(), POLLIN, 0}, {session_.event_fd(), POLLIN, 0}, {wake_[0], POLLIN, 0}}};
  const int ready = ::poll(fds.data(), fds.size(), timeout_ms);
  if (ready > 0 && fds[2].revents != 0) {
    char bytes[64];
    while (::read(wake_[0], bytes, sizeof bytes) > 0) {
    }
  }
  if (ready < 0 && errno != EINTR) gone_ = true;
  if (ready > 0 && fds[1].revents != 0) {
    const TerminalSession::Events events = session_.take_events();
    if (events.resized || events.resumed) display_.redraw();
  }
  const auto now = std::chrono::steady_clock::now();
  const bool quiet_long_enough = now - unsettled_since_ >= escape_wait;
  if (ready > 0 && (fds[0].revents & POLLIN)) {
    std::array<std::uint8_t, 4096> bytes;
    const ssize_t n = ::read(session_.input_fd(), bytes.data(), bytes.size());
    if (n > 0) {
      // An Escape left from a while ago stands alone, whatever comes now.
      if (decoder_.pending() && quiet_long_enough) decoder_.end_of_input(decoded_);
      decoder_.feed({bytes.data(), static_cast<std::size_t>(n)}, decoded_);
      if (decoder_.pending()) unsettled_since_ = now;
    } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
      gone_ = true;
    }
  } else if (ready > 0 && (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))) {
    gone_ = true;
  } else if (decoder_.pending() && quiet_long_enough) {
    decoder_.end_of_input(decoded_);
  }
  if (gone_ && decoder_.pending()) decoder_.end_of_input(decoded_);
  keys_.type_all(decoded_);
  decoded_.clear();
  return !gone_;
}

}  // namespace toerma
