// The devices of the browser host: the page's canvas for the display, its key events for the
// keyboard, WebAudio for the speaker. The page's script (page.js or play.js, with common.js)
// draws, sounds and reports; these classes hand it what the core gives them.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/browser/key_codes.h"
#include "platform/devices/host.h"
#include "platform/pc_keyboard/type_ahead.h"

namespace toerma {

class BrowserDisplay : public Display {
 public:
  BrowserDisplay();
  ~BrowserDisplay() override;

  void enter_graphics() override;
  void show_frame(const FramePixels& frame) override;
  // The canvas shows the frame as a program computes, at the rate of a usual display; the
  // browser paints it when the program gives it the thread (end_requested, pause).
  int live_rate() const override { return 60; }
  void show_palette(const ShownColours& colours) override;
  // Hands the page the rows of the text grid, when they changed, for its text of the screen.
  void show_text(const TextGrid& grid) override;
  // The canvas keeps the last frame: the program's end leaves it standing, as the window
  // does not, so that a page shows what the program drew last.
  void leave_graphics() override {}

  // Hands the page the run-time error reports it has not shown yet, as text under the canvas.
  void pass_reports();
  // Hands the page the PNG file of the frame shown, as toerma-capture --png writes it.
  void hand_png() const;

 private:
  void paint();

  FramePixels frame_{};
  ShownColours colours_{};
  bool painted_ = false;  // the canvas shows frame_ in colours_
  TextGrid text_{};       // as the page has it
  std::size_t reports_passed_ = 0;
};

// Keys come from the page's keydown events (and its touch buttons) into the type-ahead buffer;
// waiting for a key gives the thread back to the browser until one comes. The events are those
// of the whole document, or of the element a CSS selector names.
class BrowserKeyboard : public Keyboard {
 public:
  BrowserKeyboard(BrowserDisplay& display, const std::string& key_element);
  ~BrowserKeyboard() override;

  std::optional<std::uint8_t> take_key() override;
  KeyWait wait_for_key() override;
  bool take_break() override;
  // Whether the page asked the program to end (request_end). A program that computes long
  // gives the browser the thread back now and then here, so that the page stays responsive
  // and keys and the page's request come in.
  bool end_requested() override;
  // Gives the browser the thread for the time; a key or the page's request to end wakes it.
  bool pause(std::chrono::milliseconds duration) override;

  // What a key press gives; true when the browser's own action for it is to be prevented.
  bool press(const BrowserKey& key);
  void type(std::uint8_t code);
  // The page asks the program to end: its key wait returns at once, as a closed window's does.
  void request_end();

 private:
  // The clock is read every this many statements; the thread goes back to the browser after
  // this long without a pause.
  static constexpr int statements_between_clock_reads = 64;
  static constexpr double longest_turn_milliseconds = 8;

  BrowserDisplay& display_;
  int statements_since_clock_read_ = 0;
  double last_turn_ = 0;
  TypeAhead buffer_;
  int breaks_ = 0;
  bool end_requested_ = false;
  std::string key_element_;  // empty: the document
};

// Beeps are queued on WebAudio and sound whole after the program's end; a beep that finds the
// queue full waits for room.
class BrowserSound : public Sound {
 public:
  void beep() override;
  void silence() override { silenced_ = true; }

 private:
  // Longer than the queue's two seconds take to sound.
  static constexpr int longest_beep_wait_milliseconds = 3000;
  bool silenced_ = false;
};

}  // namespace toerma
