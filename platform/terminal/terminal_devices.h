// The devices of the terminal host: the display draws the frame in cells on the alternate
// screen, the keyboard decodes the terminal's input into key codes and sleeps on it, the
// speaker rings the terminal's bell.
#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <vector>

#include "platform/devices/display.h"
#include "platform/devices/keyboard.h"
#include "platform/devices/sound.h"
#include "platform/pc_keyboard/type_ahead.h"
#include "platform/terminal/cell_writer.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/terminal_session.h"

namespace toerma {

class TerminalDisplay : public Display {
 public:
  TerminalDisplay(TerminalSession& session, ColourDepth depth, HintKeys keys)
      : session_(session), writer_(depth, session.sequences()), keys_(keys) {}

  void enter_graphics() override;
  void show_frame(const FramePixels& frame) override;
  // The frame is shown as a program computes, as often as a terminal takes it comfortably;
  // only the cells that changed are sent.
  int live_rate() const override { return 20; }
  void show_palette(const ShownColours& colours) override;
  void leave_graphics() override;
  void write_text_screen(std::span<const std::uint8_t> text) override;

  // The terminal changed size, or shows something else after a stop: draw everything again.
  void redraw();

 private:
  void draw();

  TerminalSession& session_;
  bool graphics_ = false;
  FramePixels frame_{};
  ShownColours colours_{};
  ViewLayout layout_;
  CellWriter writer_;
  HintKeys keys_;
};

class TerminalKeyboard : public Keyboard {
 public:
  TerminalKeyboard(TerminalSession& session, TerminalDisplay& display);
  ~TerminalKeyboard() override;

  std::optional<std::uint8_t> take_key() override;
  KeyWait wait_for_key() override;
  // While a program computes, the terminal's input and events (a resize, a resume after a stop,
  // which draw the picture again) are looked at now and then; true once the terminal is gone.
  bool end_requested() override;
  bool pause(std::chrono::milliseconds duration) override;
  void interrupt() override;

 private:
  // As the window does: a clock read every few statements, a look every few dozen milliseconds.
  static constexpr int statements_between_clock_reads = 16;
  static constexpr auto time_between_looks = std::chrono::milliseconds(20);

  // Takes in whatever the terminal has sent, sleeping up to timeout_ms (-1: until something
  // comes) when nothing has. False once the terminal is gone.
  bool take_input(int timeout_ms);

  TerminalSession& session_;
  TerminalDisplay& display_;
  KeyDecoder decoder_;
  TypeAhead keys_;
  std::vector<std::uint8_t> decoded_;
  std::chrono::steady_clock::time_point unsettled_since_;  // when the decoder began to wait
  bool gone_ = false;
  int statements_since_clock_read_ = 0;
  std::chrono::steady_clock::time_point last_look_{};
  std::atomic<bool> interrupted_ = false;
  int wake_[2] = {-1, -1};  // a pipe: a byte written by interrupt() ends the poll of a wait
};

class TerminalSound : public Sound {
 public:
  explicit TerminalSound(TerminalSession& session) : session_(session) {}
  void beep() override { session_.write("\a"); }

 private:
  TerminalSession& session_;
};

}  // namespace toerma
