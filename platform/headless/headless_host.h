// The headless host: no screen, no keyboard, no speaker. Keys are scripted in advance, what the
// display was shown is kept for reading after the run, beeps are counted, and the operating
// system is this process's own (files of one directory, its environment) with settings for the
// version, the memory obtained at start and the co-processor.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace toerma {

class HeadlessDisplay : public Display {
 public:
  bool monochrome = false;

  bool colour() const override { return !monochrome; }
  void enter_graphics() override;
  void show_frame(const FramePixels& frame) override;
  void show_palette(const ShownColours& colours) override;
  void leave_graphics() override;
  void write_text_screen(std::span<const std::uint8_t> text) override;
  void report_error(std::string_view text) override { reports.emplace_back(text); }

  bool in_graphics = false;
  FramePixels frame{};                             // the frame as last shown
  ShownColours colours{};                          // the colours the palette shows now
  std::optional<FramePixels> last_graphics_frame;  // as shown before leaving the graphics mode
  ShownColours last_graphics_colours{};
  std::string text_screen;           // what was written on the text screen
  std::vector<std::string> reports;  // texts of run-time error reports
  int frames_shown = 0;
  int palette_changes = 0;
};

class HeadlessKeyboard : public Keyboard {
 public:
  std::deque<std::uint8_t> keys;  // the type-ahead buffer, scripted in advance
  int breaks = 0;                 // Ctrl+Breaks pending
  bool waited_with_empty_buffer = false;

  std::optional<std::uint8_t> take_key() override;
  KeyWait wait_for_key() override;
  bool take_break() override;
  void type(std::string_view codes);
};

class HeadlessSound : public Sound {
 public:
  void beep() override { ++beeps; }
  void silence() override { ++silenced; }
  int beeps = 0;
  int silenced = 0;
};

class HeadlessSystem : public System {
 public:
  struct Settings {
    OsVersion version{};
    std::uint32_t memory = 589824;
    bool coprocessor = true;
    std::string directory = ".";  // the current directory of the program
    bool pass_stdout = false;     // also write standard output to this process's own
    std::optional<std::vector<std::string>> environment;  // default: this process's
  };
  HeadlessSystem() = default;
  explicit HeadlessSystem(Settings settings) : settings_(std::move(settings)) {}
  ~HeadlessSystem() override;

  OsVersion os_version() const override { return settings_.version; }
  std::uint32_t memory_obtained() const override { return settings_.memory; }
  bool coprocessor_present() const override { return settings_.coprocessor; }
  std::vector<std::string> environment() const override;
  FileResult open_read(const std::string& name) override;
  FileResult read(int handle, std::span<std::uint8_t> out) override;
  FileResult seek(int handle, std::uint32_t offset) override;
  void close(int handle) override;
  void write_stdout(std::span<const std::uint8_t> bytes) override;

  const std::string& stdout_text() const { return stdout_; }
  // The errno of the first write to this process's standard output that failed, else 0; what
  // the program wrote after it is kept in stdout_text only.
  int stdout_failure() const { return stdout_failure_; }
  int open_file_count() const { return static_cast<int>(open_.size()); }
  Settings& settings() { return settings_; }

 private:
  Settings settings_;
  std::string stdout_;
  int stdout_failure_ = 0;
  std::vector<int> open_;
};

// The four headless devices together.
struct HeadlessHost {
  HeadlessDisplay display;
  HeadlessKeyboard keyboard;
  HeadlessSystem system;
  HeadlessSound sound;
  Host host{display, keyboard, system, sound};

  HeadlessHost() = default;
  explicit HeadlessHost(HeadlessSystem::Settings settings) : system(std::move(settings)) {}
};

}  // namespace toerma
