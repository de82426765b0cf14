// The loop of runs: a run on the kept devices, its reports, then a wait for the next save.
#include "apps/toerma-run/watched_run.h"

#include <mutex>
#include <utility>

#include "apps/composition/run_reports.h"
#include "apps/toerma-run/file_watch.h"
#include "services/program_open.h"
#include "services/run_system.h"

namespace toerma {
namespace {

constexpr int ended_with_report = 3;

// The host's display, except that a run's end leaves the picture where it is: the next run
// draws over it, and a refused save leaves it to show the last good one.
class KeptPicture final : public Display {
 public:
  explicit KeptPicture(Display& shown) : shown_(shown) {}
  bool colour() const override { return shown_.colour(); }
  void enter_graphics() override { shown_.enter_graphics(); }
  void show_frame(const FramePixels& frame) override { shown_.show_frame(frame); }
  void show_palette(const ShownColours& colours) override { shown_.show_palette(colours); }
  void leave_graphics() override {}
  void write_text_screen(std::span<const std::uint8_t> text) override {
    shown_.write_text_screen(text);
  }

 private:
  Display& shown_;
};

// The newest program a save gave, handed from the watching thread to the runs.
class NextProgram {
 public:
  void put(std::shared_ptr<Program> program) {
    const std::lock_guard lock(mutex_);
    next_ = std::move(program);
  }
  std::shared_ptr<Program> take() {
    const std::lock_guard lock(mutex_);
    return std::exchange(next_, nullptr);
  }
  bool waiting() {
    const std::lock_guard lock(mutex_);
    return next_ != nullptr;
  }

 private:
  std::mutex mutex_;
  std::shared_ptr<Program> next_;
};

bool ends_watching(std::uint8_t key) {
  return key == 'q' || key == 'Q' || key == 27 || key == 3;  // Esc, Ctrl+C
}

}  // namespace

std::optional<int> run_watched(std::unique_ptr<OpenedDevices> devices,
                               std::shared_ptr<Program> program, const WatchedRun& how) {
  Keyboard& keyboard = devices->keyboard();
  NextProgram next;
  FileWatch watch(how.path, [&] {
    try {
      next.put(open_program_for_run(how.path));
      keyboard.interrupt();
    } catch (const ProgramOpenError& e) {
      write_tool_line("toerma-run: " + std::string(e.what()) + " (the last good picture stays)");
    }
  });
  if (!watch.error().empty()) {
    devices.reset();
    write_tool_line("toerma-run: " + watch.error());
    return std::nullopt;
  }
  KeptPicture display(devices->display());
  int status = 0;
  for (;;) {
    std::optional<std::string> line;
    const RunDevices run_devices{display, keyboard, devices->sound()};
    status = compose_run(run_devices, how.settings, [&](Machine& m, PosixSystem&) {
      const int code = run_system(m, how.first(program)).value_or(0);
      line = how.closing_line(m, *program);
      return m.errors.reported ? ended_with_report : code;
    });
    write_reports(display.reports);
    display.reports.clear();
    if (line) write_tool_line(*line);
    // Until a save gives a program that the reader accepts.
    for (;;) {
      keyboard.end_requested();  // an interrupt left by a save already taken
      if (auto newer = next.take()) {
        program = std::move(newer);
        break;
      }
      const KeyWait wait = keyboard.wait_for_key();
      if (wait == KeyWait::key_ready) {
        while (const auto key = keyboard.take_key()) {
          if (ends_watching(*key)) return status;
        }
        continue;
      }
      if (wait == KeyWait::close_requested && next.waiting()) continue;
      return status;
    }
  }
}

}  // namespace toerma
