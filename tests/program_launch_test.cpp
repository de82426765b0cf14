// Launching program files for real: a statement program starts a file from a temporary
// directory; every failure of the launch is reported with the caller's counter (or none for
// 258); the title program starts TOERMA.EGA, which finds its screen and its keys; and a chain
// of 1,000 launches runs without the stack or the heap growing.
#include <gtest/gtest.h>
#include <malloc.h>

#include "services/program_file.h"
#include "services/program_services.h"
#include "services/run_system.h"
#include "services/statement_program.h"
#include "support/machine_fixture.h"
#include "support/program_files.h"
#include "title/title_program.h"

namespace toerma {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::TempDir;

Bytes packed(const std::string& text, PackOptions options = {}) {
  return pack_program_text(text, options);
}

PosixSystem::Settings in_directory(const TempDir& dir) {
  PosixSystem::Settings s;
  s.directory = dir.str();
  s.environment = std::vector<std::string>{};
  return s;
}

// The caller: it launches P.PRG from the counter 13.
const std::string caller = "clear_screen\nrun_program \"P.PRG\"\n";
constexpr std::uint16_t caller_counter = 13;

TEST(ProgramLaunch, FailuresOfTheLaunchAreReportedWithTheCallersCounter) {
  // A loaded program that ends by itself, and the same file broken in one way each.
  const Bytes good = packed("set_screen_mode 1\nend_program\n");
  const auto with = [&](auto change) {
    Bytes b = good;
    change(b);
    return b;
  };
  struct Case {
    const char* name;
    std::optional<Bytes> file;  // nothing: no file
    std::string report;         // empty: the program runs and ends without one
  };
  const auto at_caller = [](RuntimeError n) { return runtime_error_report(n, caller_counter); };
  const Case cases[] = {
      {"a good file", good, ""},
      {"missing", std::nullopt, at_caller(53)},
      {"100 bytes", Bytes(100, 'q'), at_caller(206)},
      {"no magic", with([](Bytes& b) { b[1] = 'K'; }), at_caller(206)},
      {"kind 2", with([](Bytes& b) { testing::put_word(b, 2, 2); }), at_caller(206)},
      {"version 257", with([](Bytes& b) { testing::put_word(b, 4, 257); }), at_caller(205)},
      {"version letter 69", with([](Bytes& b) { b[6] = 69; }), at_caller(205)},
      {"needs a co-processor", with([](Bytes& b) { b[13] |= 0x80; }), at_caller(204)},
      {"code cut short", with([](Bytes& b) { b.pop_back(); }), at_caller(5)},
      {"header alone", with([](Bytes& b) { b.resize(128); }), at_caller(5)},
      {"needs more memory", packed("end_program", {.memory = 589825}), "Error 258 "},
      {"needs all the memory there is",
       packed("set_screen_mode 1\nend_program", {.memory = 589824}), ""},
      {"refused code", with([](Bytes& b) { b[128] = 'X'; }), at_caller(5)},
      {"another code form", with([](Bytes& b) { b[26] = 2; }), at_caller(5)},
      {"code inside the header", with([](Bytes& b) { b[14] = 100; }), at_caller(5)},
      {"code past 65,535 bytes", with([](Bytes& b) { b[20] = 1; }), at_caller(5)},
      {"code offset past 4 GiB", with([](Bytes& b) { b[17] = 0xFF; }), at_caller(5)},
  };
  for (const Case& c : cases) {
    TempDir dir;
    if (c.file) dir.write("P.PRG", *c.file);
    PosixSystem::Settings settings = in_directory(dir);
    settings.coprocessor = false;
    testing::TestMachine t(settings);
    EXPECT_EQ(run_system(t.m, read_program_text(caller)), 0) << c.name;
    const auto& reports = t.headless.display.reports;
    if (c.report.empty()) {
      EXPECT_TRUE(reports.empty()) << c.name << ": " << (reports.empty() ? "" : reports[0]);
      EXPECT_TRUE(t.headless.display.last_graphics_frame.has_value()) << c.name << ": did not run";
    } else {
      ASSERT_EQ(reports.size(), 1U) << c.name;
      EXPECT_EQ(reports[0], c.report) << c.name;
    }
    EXPECT_EQ(t.headless.system.open_file_count(), 0) << c.name;
  }
}

// A disk whose reads fail past the header: a read fault (critical code 11) or access denied.
class FaultyDisk : public PosixSystem {
 public:
  FaultyDisk(Settings s, FileResult fault) : PosixSystem(std::move(s)), fault_(fault) {}
  FileResult seek(int handle, std::uint32_t offset) override {
    offset_ = offset;
    return PosixSystem::seek(handle, offset);
  }
  FileResult read(int handle, std::span<std::uint8_t> out) override {
    return offset_ >= program_header_size ? fault_ : PosixSystem::read(handle, out);
  }

 private:
  FileResult fault_;
  std::uint32_t offset_ = 0;
};

TEST(ProgramLaunch, AReadErrorOfTheCodeIsReportedByItsFileError) {
  TempDir dir;
  dir.write("P.PRG", packed("end_program\n"));
  const std::pair<FileResult, RuntimeError> cases[] = {
      {{.critical = 11}, 72},  // read fault
      {{.os_error = 5}, 75},   // access denied
      {{.os_error = 30}, 51},  // any other code
  };
  for (const auto& [fault, number] : cases) {
    HeadlessDisplay display;
    HeadlessKeyboard keyboard;
    FaultyDisk system(in_directory(dir), fault);
    HeadlessSound sound;
    Host host{display, keyboard, system, sound};
    Machine m(host);
    EXPECT_EQ(run_system(m, read_program_text(caller)), 0) << number;
    EXPECT_EQ(display.reports,
              std::vector<std::string>{runtime_error_report(number, caller_counter)});
    EXPECT_EQ(system.open_file_count(), 0) << number;
  }
}

TEST(ProgramLaunch, RunsTheProgramCarriedInsideAnExecutable) {
  // Header size H = 2 paragraphs, P = 200 at 16H + 186: the header is at 16 * 68 + 32 = 1120,
  // and its code 128 bytes further on.
  Bytes exe(2048, 0);
  exe[0] = 'M';
  exe[1] = 'Z';
  testing::put_word(exe, 8, 2);
  testing::put_word(exe, 2 * 16 + 186, 200);
  const Bytes program = packed("locate_text 0\n");
  std::copy(program.begin(), program.end(), exe.begin() + 1120);
  TempDir dir;
  dir.write("P.PRG", exe);
  testing::TestMachine t(in_directory(dir));
  EXPECT_EQ(run_system(t.m, read_program_text(caller)), 0);
  // The error of the loaded program, at its own counter 0.
  EXPECT_EQ(t.headless.display.reports, std::vector<std::string>{runtime_error_report(5, 0)});
}

TEST(ProgramLaunch, ALoadedProgramEndsOnCtrlBreakOnlyWhenItsHeaderSaysSo) {
  // A break typed while the caller runs: the loaded program's begin_program takes it when its
  // flags word has bit 14, and otherwise it reads its key and fails at its own counter 16.
  const std::string text = "read_keys key 1\nlocate_text 0\n";
  for (const bool break_ends : {true, false}) {
    TempDir dir;
    dir.write("P.PRG",
              packed(text, {.flags = break_ends ? program_flag::break_ends : std::uint16_t{0},
                            .memory = {}}));
    testing::TestMachine t(in_directory(dir));
    t.headless.keyboard.breaks = 1;
    t.headless.keyboard.type("k");
    EXPECT_EQ(run_system(t.m, read_program_text(caller)), 0);
    if (break_ends) {
      EXPECT_TRUE(t.headless.display.reports.empty());
      EXPECT_EQ(t.headless.keyboard.keys.size(), 1U);
    } else {
      EXPECT_EQ(t.headless.display.reports, std::vector<std::string>{runtime_error_report(5, 16)});
    }
  }
}

// TOERMA.EGA as the title program's E starts it: its first step waits for two keys, then it
// fails at one counter when they were "xy" and at another otherwise.
const std::string ega_program =
    "read_keys k 2\n"
    "jump_if_equal k \"xy\" typed\n"
    "locate_text 0\n"
    "typed:\n"
    "locate_text 26\n";

std::uint16_t counter_of_ega(const std::string& statement) {
  return static_cast<std::uint16_t>(ega_program.find(statement));
}

struct TitleRun {
  explicit TitleRun(const TempDir& dir, const std::string& keys) : t(in_directory(dir)) {
    t.headless.keyboard.type(keys);
    exit_code = run_system(t.m, std::make_shared<TitleProgram>());
  }
  testing::TestMachine t;
  std::optional<int> exit_code;
};

TEST(ProgramLaunch, TheTitleProgramsEStartsTOERMA_EGAOnTheScreenAndKeysItLeft) {
  TempDir dir;
  dir.write("TOERMA.EGA", packed(ega_program));

  // The title program waiting at its menu, and TOERMA.EGA waiting at its first step.
  TitleRun title(dir, "");
  TitleRun started(dir, "e");
  ASSERT_EQ(title.exit_code, std::nullopt);
  ASSERT_EQ(started.exit_code, std::nullopt);
  const ScreenState& a = title.t.m.screen;
  const ScreenState& b = started.t.m.screen;
  EXPECT_TRUE(a.frame == b.frame);
  EXPECT_EQ(a.palette, b.palette);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.graphics_cursor, b.graphics_cursor);
  EXPECT_EQ(a.text_cursor, b.text_cursor);
  EXPECT_EQ(title.t.m.draw.draw_colour, started.t.m.draw.draw_colour);
  EXPECT_TRUE(title.t.headless.display.frame == started.t.headless.display.frame);
  EXPECT_EQ(title.t.headless.display.colours, started.t.headless.display.colours);
  EXPECT_TRUE(started.t.headless.display.in_graphics);
  EXPECT_TRUE(started.t.headless.display.reports.empty());

  // The keys typed after the e are the ones it reads, and its errors name its own counters.
  const std::pair<std::string, std::uint16_t> runs[] = {
      {"exy", counter_of_ega("locate_text 26")},
      {"Exz", counter_of_ega("locate_text 0")},
      {"qxy", 0},  // Q ends the title program: TOERMA.EGA never starts
  };
  for (const auto& [keys, counter] : runs) {
    TitleRun run(dir, keys);
    EXPECT_EQ(run.exit_code, 0) << keys;
    const auto& reports = run.t.headless.display.reports;
    if (counter == 0) {
      EXPECT_TRUE(reports.empty()) << keys;
    } else {
      EXPECT_EQ(reports, std::vector<std::string>{runtime_error_report(5, counter)}) << keys;
    }
  }
}

// A keyboard with its keys typed ahead that notes, as each key is taken, how deep the stack is
// and how much of the heap is in use.
class MeasuringKeyboard : public Keyboard {
 public:
  explicit MeasuringKeyboard(std::string keys) : keys_(std::move(keys)) {
    stack.reserve(keys_.size());  // so that the notes themselves take no more heap as they go
    heap.reserve(keys_.size());
  }
  std::optional<std::uint8_t> take_key() override {
    if (next_ == keys_.size()) return std::nullopt;
    stack.push_back(reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)));
#ifdef __GLIBC__
    heap.push_back(mallinfo2().uordblks);
#else
    heap.push_back(static_cast<std::size_t>(mallinfo().uordblks));
#endif
    return static_cast<std::uint8_t>(keys_[next_++]);
  }
  KeyWait wait_for_key() override {
    return next_ < keys_.size() ? KeyWait::key_ready : KeyWait::no_more_keys;
  }
  std::vector<std::uintptr_t> stack;
  std::vector<std::size_t> heap;

 private:
  std::string keys_;
  std::size_t next_ = 0;
};

TEST(ProgramLaunch, AThousandProgramsStartEachOtherWithoutTheStackOrTheHeapGrowing) {
  // TOERMA.EGA and TOERMA.CGA start each other until one of them reads an x. Each reads one
  // key first, so the title's e and then 1,000 keys make 1,000 launches after the first.
  const std::string pair =
      "read_keys k 1\n"
      "jump_if_equal k \"x\" done\n"
      "run_program \"TOERMA.%s\"\n"
      "done:\n"
      "locate_text 0\n";
  const auto other = [&](const char* name) {
    std::string text = pair;
    text.replace(text.find("%s"), 2, name);
    return text;
  };
  TempDir dir;
  dir.write("TOERMA.EGA", packed(other("CGA")));
  dir.write("TOERMA.CGA", packed(other("EGA")));

  constexpr int launches = 1000;
  MeasuringKeyboard keyboard("e" + std::string(launches - 1, 'n') + "x");
  HeadlessDisplay display;
  PosixSystem system(in_directory(dir));
  HeadlessSound sound;
  Host host{display, keyboard, system, sound};
  Machine m(host);
  EXPECT_EQ(run_system(m, std::make_shared<TitleProgram>()), 0);
  ASSERT_EQ(display.reports.size(), 1U);
  EXPECT_EQ(display.reports[0],
            runtime_error_report(5, static_cast<std::uint16_t>(other("CGA").find("locate_text"))));

  // Key 1 is the title's; from key 2 on each is taken by a loaded program at the same place.
  ASSERT_EQ(keyboard.stack.size(), std::size_t{launches + 1});
  for (std::size_t i = 2; i < keyboard.stack.size(); ++i) {
    ASSERT_EQ(keyboard.stack[i], keyboard.stack[1]) << "stack moved at launch " << i;
  }
  // The heap in use after 1,000 launches is what it was after 10: an accumulation of even 8
  // bytes a launch would show.
  const auto early = static_cast<long>(keyboard.heap[10]);
  const auto late = static_cast<long>(keyboard.heap[launches]);
  EXPECT_LT(late - early, 4096) << "heap grew from " << early << " to " << late;
  EXPECT_EQ(system.open_file_count(), 0);
}

}  // namespace
}  // namespace toerma
