// The headless host: no screen, no keyboard, no speaker. Keys are scripted in advance, what the
// display was shown is kept for reading after the run and beeps are counted; the operating
// system is this process's own (PosixSystem).
#pragma once

#include <csignal>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/host.h"
#include "platform/posix/posix_system.h"

namespace toerma {

// Told, as they happen, what the headless display shows and when the program takes a key: a
// recording of the run watches here.
class HeadlessWatcher {
 public:
  virtual ~HeadlessWatcher() = default;
  // From now on the display shows this frame through these colours.
  virtual void shown(const FramePixels& frame, const ShownColours& colours) = 0;
  // The program took a key out of the type-ahead buffer.
  virtual void key_taken() = 0;
};

class HeadlessDisplay : public Display {
 public:
  bool monochrome = false;
  // Frames a second shown while a program computes at a pace (Display::live_rate); none by
  // default, so that only the frames at key waits and at the end are shown.
  int live_frames_per_second = 0;

  bool colour() const override { return !monochrome; }
  void enter_graphics() override;
  void show_frame(const FramePixels& frame) override;
  void show_palette(const ShownColours& colours) override;
  int live_rate() const override { return live_frames_per_second; }
  void show_text(const TextGrid& grid) override { text_grid = grid; }
  void leave_graphics() override;
  void write_text_screen(std::span<const std::uint8_t> text) override;

  bool in_graphics = false;
  FramePixels frame{};                             // the frame as last shown
  ShownColours colours{};                          // the colours the palette shows now
  std::optional<FramePixels> last_graphics_frame;  // as shown before leaving the graphics mode
  ShownColours last_graphics_colours{};
  TextGrid text_grid{};     // the text grid as last shown
  std::string text_screen;  // what was written on the text screen
  int frames_shown = 0;
  int palette_changes = 0;
  HeadlessWatcher* watcher = nullptr;
};

class HeadlessKeyboard : public Keyboard {
 public:
  std::deque<std::uint8_t> keys;  // the type-ahead buffer, scripted in advance
  int breaks = 0;                 // Ctrl+Breaks pending
  bool waited_with_empty_buffer = false;
  HeadlessWatcher* watcher = nullptr;
  // Where a signal handler notes that the run is to end (not 0); end_requested() then says so.
  const volatile std::sig_atomic_t* end_signal = nullptr;

  std::optional<std::uint8_t> take_key() override;
  KeyWait wait_for_key() override;
  bool take_break() override;
  bool end_requested() override { return end_signal && *end_signal != 0; }
  void type(std::string_view codes);
};

class HeadlessSound : public Sound {
 public:
  void beep() override { ++beeps; }
  void silence() override { ++silenced; }
  int beeps = 0;
  int silenced = 0;
};

// The three headless devices together, for a run that brings its own operating system.
struct HeadlessDevices {
  HeadlessDisplay display;
  HeadlessKeyboard keyboard;
  HeadlessSound sound;

  void watch(HeadlessWatcher* w) {
    display.watcher = w;
    keyboard.watcher = w;
  }
};

// The headless devices with this process's operating system.
struct HeadlessHost : HeadlessDevices {
  PosixSystem system;
  Host host{display, keyboard, system, sound};

  HeadlessHost() = default;
  explicit HeadlessHost(PosixSystem::Settings settings) : system(std::move(settings)) {}
};

}  // namespace toerma
