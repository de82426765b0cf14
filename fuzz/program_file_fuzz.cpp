// Program files of any bytes, launched by run_program from a system that serves the one file
// from memory: the header checks (also of a header inside an executable of this system), the
// loader's sizes and places, and the loaded program itself, run with a budget of statements.
// Whatever the file holds, the run ends with a defined report or the program's own end, the
// file is closed again, the exit code is 0 and the machine is left in a defined state.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "invariants.h"
#include "platform/headless/headless_host.h"
#include "services/run_loaded_program.h"
#include "services/statement_program.h"

namespace {

using namespace toerma;

constexpr std::uint64_t statement_budget = 2000;
constexpr int file_handle = 5;

// An operating system with one read-only file, FUZZ.PRG, whose bytes are the fuzzer's input.
class MemorySystem : public System {
 public:
  explicit MemorySystem(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  FileResult open_read(const std::string& name) override {
    if (name != "FUZZ.PRG") return {.os_error = 2};
    ++open_;
    position_ = 0;
    return {.handle = file_handle};
  }
  FileResult read(int handle, std::span<std::uint8_t> out) override {
    fuzz::require(handle == file_handle && open_ > 0, "read of a file that is not open");
    const std::size_t n =
        position_ < bytes_.size() ? std::min(out.size(), bytes_.size() - position_) : 0;
    if (n > 0) std::memcpy(out.data(), bytes_.data() + position_, n);
    position_ += n;
    return {.count = n};
  }
  FileResult seek(int handle, std::uint32_t offset) override {
    fuzz::require(handle == file_handle && open_ > 0, "seek in a file that is not open");
    position_ = offset;
    return {};
  }
  void close(int handle) override {
    fuzz::require(handle == file_handle && open_ > 0, "close of a file that is not open");
    --open_;
  }

  int open_files() const { return open_; }

 private:
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
  int open_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  HeadlessDisplay display;
  HeadlessKeyboard keyboard;
  HeadlessSound sound;
  MemorySystem system({data, size});
  Host host{display, keyboard, system, sound};
  keyboard.type("ab\x84q");
  Machine m(host);
  m.statement_budget = statement_budget;
  // The caller draws on the graphics screen first, as the title program does.
  const auto caller = read_program_text(
      "set_screen_mode 1\n"
      "draw_line 4E 10 10 100 100 2\n"
      "run_program \"FUZZ.PRG\"\n");
  try {
    const std::optional<int> exit_code = run_loaded_program(m, caller);
    fuzz::require(!exit_code || *exit_code == 0, "exit code other than 0");
  } catch (const StatementBudgetSpent&) {
  }
  // A launch closes the file before its report and before the loaded program starts.
  fuzz::require(system.open_files() == 0, "the program file was left open");
  fuzz::check_machine(m);
  fuzz::check_reports(display);
  return 0;
}
