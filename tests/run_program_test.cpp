// run_program up to the hand-over to the loader: names, opening, the header checks and the
// header found inside an executable, on real files in a temporary directory.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "services/program_services.h"
#include "support/machine_fixture.h"
#include "support/program_files.h"

namespace toerma {
namespace {

using testing::TempDir;

TEST(ProgramFileName, AddsTheDefaultExtensionUnlessTheLastFourCharactersHoldAPoint) {
  const std::pair<std::string, std::string> cases[] = {
      {"TOERMA", "TOERMA.KXF"},
      {"TOERMA.", "TOERMA."},
      {"TOERMA.CGA", "TOERMA.CGA"},
      {"A.LONGNAME", "A.LONGNAME.KXF"},
      {"D.\\AB", "D.\\AB.KXF"},
      {"", ".KXF"},
      {"A.B", "A.B"},
      {"x.abc", "x.abc"},
      {"x.abcd", "x.abcd.KXF"},
      {"toerma.cga", "toerma.cga"},
  };
  for (const auto& [name, opened] : cases) EXPECT_EQ(program_file_name(name), opened) << name;
  EXPECT_EQ(program_file_name(std::string(300, 'A')), std::string(255, 'A') + ".KXF");
  EXPECT_EQ(program_file_name(std::string(254, 'A') + ".B"), std::string(254, 'A') + ".");
}

struct Launch {
  explicit Launch(const TempDir& dir)
      : t([&] {
          PosixSystem::Settings s;
          s.directory = dir.str();
          return s;
        }()) {}
  testing::TestMachine t;

  // The run-time error that run_program raises for this name.
  std::optional<RuntimeError> error_for(const std::string& name) {
    return testing::error_of([&] { run_program(t.m, TextValue(name)); });
  }
};

TEST(RunProgram, HeaderChecksGiveTheirErrorsInOrderAndCloseTheFile) {
  TempDir dir;
  auto with = [](auto change) {
    auto h = testing::valid_header();
    change(h);
    return h;
  };
  using Bytes = std::vector<std::uint8_t>;
  struct Case {
    const char* name;
    Bytes bytes;
    RuntimeError error;
  };
  const Case cases[] = {
      {"100 bytes", Bytes(100, 'q'), 206},
      {"127 bytes with the magic", with([](Bytes& h) { h.pop_back(); }), 206},
      {"kind 2", with([](Bytes& h) { testing::put_word(h, 2, 2); }), 206},
      {"kind 2 and version 257", with([](Bytes& h) {
         testing::put_word(h, 2, 2);
         testing::put_word(h, 4, 257);
       }),
       206},
      {"version 257", with([](Bytes& h) { testing::put_word(h, 4, 257); }), 205},
      {"version letter 69", with([](Bytes& h) { h[6] = 69; }), 205},
      {"wrong version and co-processor", with([](Bytes& h) {
         h[6] = 0;
         h[13] = 0x80;
       }),
       205},
      {"needs a co-processor", with([](Bytes& h) { h[13] = 0x80; }), 204},
      {"magic in the wrong case", with([](Bytes& h) { h[0] = 'Q'; }), 206},
  };
  for (const Case& c : cases) {
    dir.write("P.KXF", c.bytes);
    Launch l(dir);
    l.t.m.options.coprocessor_in_use = false;
    EXPECT_EQ(l.error_for("P"), c.error) << c.name;
    EXPECT_EQ(l.t.headless.system.open_file_count(), 0) << c.name;
  }
}

TEST(RunProgram, CoprocessorFlagPassesWhenOneIsInUse) {
  TempDir dir;
  auto h = testing::valid_header();
  h[13] = 0x80;
  dir.write("P.KXF", h);
  Launch l(dir);
  l.t.m.options.coprocessor_in_use = true;
  // Past the checks, the loader takes over: this header announces no code.
  EXPECT_NE(l.error_for("P"), 204);
}

TEST(RunProgram, OpenFailuresBecomeFileErrors) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "SUB");
  Launch l(dir);
  EXPECT_EQ(l.error_for("TOERMA.CGA"), 53);
  EXPECT_EQ(l.error_for("NODIR\\TOERMA.CGA"), 76);
  EXPECT_EQ(l.error_for("SUB"), 53);  // SUB.KXF
  EXPECT_EQ(l.error_for(std::string("A\0B.CGA", 7)), 53);
}

// Only a regular file is a program file: a directory, a pipe (opened without waiting for a
// writer) and a device are refused as the operating system refuses to open a directory as a
// file, access denied, 75; no file stays open.
TEST(RunProgram, WhatIsNoRegularFileIsAccessDenied) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "TOERMA.DIR");
  ASSERT_EQ(::mkfifo((dir.path() / "TOERMA.CGA").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir.path() / "TOERMA.EGA");
  Launch l(dir);
  for (const char* name : {"TOERMA.DIR", "TOERMA.CGA", "TOERMA.EGA"}) {
    EXPECT_EQ(l.error_for(name), 75) << name;
    EXPECT_EQ(l.t.headless.system.open_file_count(), 0) << name;
  }
}

// An executable whose own header is H paragraphs long and whose word at 16H + 186 is P carries
// the program's header at 16(P - 132) + 16H.
std::vector<std::uint8_t> executable_with_program(std::uint16_t h, std::uint16_t p,
                                                  bool with_magic) {
  std::vector<std::uint8_t> exe(65536 + 512, 0);
  exe[0] = 'M';
  exe[1] = 'Z';
  testing::put_word(exe, 8, h);
  testing::put_word(exe, static_cast<std::size_t>(16 * h + 186), p);
  const std::size_t at = static_cast<std::uint16_t>(16 * (p - 132) + 16 * h);
  auto header = testing::valid_header();
  if (!with_magic) header[0] = 'x';
  std::copy(header.begin(), header.end(), exe.begin() + static_cast<std::ptrdiff_t>(at));
  return exe;
}

TEST(RunProgram, FindsTheHeaderInsideAnExecutable) {
  TempDir dir;
  // H = 2, P = 200: the header is at 16 * 68 + 32 = 1120.
  dir.write("GOOD.EXE", executable_with_program(2, 200, true));
  dir.write("BAD.EXE", executable_with_program(2, 200, false));
  // P below 132 wraps around 16 bits: 16 * (100 - 132) + 32 is 65056.
  dir.write("WRAP.EXE", executable_with_program(2, 100, true));
  auto short_exe = executable_with_program(2, 200, true);
  short_exe.resize(1120 + 100);
  dir.write("SHORT.EXE", short_exe);
  Launch l(dir);
  EXPECT_NE(l.error_for("GOOD.EXE"), 206);
  EXPECT_EQ(l.error_for("BAD.EXE"), 206);
  EXPECT_NE(l.error_for("WRAP.EXE"), 206);
  EXPECT_EQ(l.error_for("SHORT.EXE"), 206);
  EXPECT_EQ(l.t.headless.system.open_file_count(), 0);
}

}  // namespace
}  // namespace toerma
