// Output files: a regular file is replaced only by a whole new one made under a fresh name, a
// symlink is followed and stays, a device or a pipe is written directly and stays what it is,
// a failed write keeps the old file, and two writers at once leave one whole file. Screenshot
// names are taken only when nothing of that name exists, a dangling link included.
#include "platform/posix/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include "support/program_files.h"

namespace toerma {
namespace {

using testing::TempDir;
namespace fs = std::filesystem;

std::vector<std::uint8_t> bytes_of(const std::string& s) {
  return {s.begin(), s.end()};
}

std::string contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> names_in(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

TEST(OutputFile, ReplacesAFileWholeAndFollowsLinksToTheirTarget) {
  TempDir dir;
  const fs::path d = dir.path();
  dir.write("old", bytes_of("old contents"));
  ::chmod((d / "old").c_str(), 0640);
  dir.write("old.partial", bytes_of("the user's own file"));
  dir.write("target", bytes_of("linked"));
  fs::create_symlink("target", d / "link");
  fs::create_symlink("link", d / "link-to-link");
  fs::create_directory(d / "sub");
  fs::create_symlink("sub/made-by-writing", d / "dangling");
  struct Case {
    const char* name;   // written
    const char* lands;  // the regular file that then holds the bytes
  } cases[] = {
      {"new", "new"},
      {"old", "old"},
      {"link", "target"},
      {"link-to-link", "target"},
      {"dangling", "sub/made-by-writing"},
  };
  for (const Case& c : cases) {
    std::string error;
    const std::string text = std::string("written as ") + c.name;
    ASSERT_TRUE(write_output_file((d / c.name).string(), bytes_of(text), &error)) << error;
    EXPECT_EQ(contents(d / c.lands), text) << c.name;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / c.lands))) << c.name;
  }
  EXPECT_TRUE(fs::is_symlink(d / "link"));
  EXPECT_TRUE(fs::is_symlink(d / "link-to-link"));
  EXPECT_TRUE(fs::is_symlink(d / "dangling"));
  EXPECT_EQ(fs::status(d / "old").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  // No temporary is left, and no file of the user was touched.
  EXPECT_EQ(contents(d / "old.partial"), "the user's own file");
  EXPECT_EQ(names_in(d), (std::set<std::string>{"dangling", "link", "link-to-link", "new", "old",
                                                "old.partial", "sub", "target"}));
}

// The memory device of that minor number (3 null, 7 full): a node of our own in dir as root,
// else the system's, which only root could replace.
fs::path device_node(const fs::path& dir, const char* name, unsigned minor) {
  const fs::path own = dir / name;
  if (::geteuid() == 0 &&
      ::mknod(own.c_str(), S_IFCHR | 0666, static_cast<dev_t>(makedev(1, minor))) == 0) {
    return own;
  }
  return fs::path("/dev") / name;
}

TEST(OutputFile, WritesDevicesAndPipesDirectlyAndRefusesWhatCannotBeWritten) {
  TempDir dir;
  const fs::path d = dir.path();
  std::string error;
  // A device stays a device. As root, where replacing it would be allowed, the devices are
  // nodes of our own, so that a fault here cannot replace the system's.
  const fs::path null = device_node(d, "null", 3), full = device_node(d, "full", 7);
  ASSERT_TRUE(write_output_file(null.string(), bytes_of("gone"), &error)) << error;
  EXPECT_TRUE(fs::is_character_file(null));
  fs::create_symlink(null, d / "to-null");
  ASSERT_TRUE(write_output_file((d / "to-null").string(), bytes_of("gone"), &error)) << error;
  EXPECT_TRUE(fs::is_symlink(d / "to-null"));
  // A full device: the failure is reported.
  EXPECT_FALSE(write_output_file(full.string(), bytes_of("x"), &error));
  EXPECT_NE(error.find(full.string()), std::string::npos) << error;
  EXPECT_TRUE(fs::is_character_file(full));
  // A pipe with a reader gets the bytes; without one, it is refused at once.
  const fs::path fifo = d / "pipe";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_FALSE(write_output_file(fifo.string(), bytes_of("x"), &error));
  EXPECT_NE(error.find("nobody reads"), std::string::npos) << error;
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_TRUE(write_output_file(fifo.string(), bytes_of("through"), &error)) << error;
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 7);
  EXPECT_STREQ(got, "through");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
  // A directory, a missing folder and a loop of links are refused with the path named.
  fs::create_directory(d / "folder");
  fs::create_symlink("loop-b", d / "loop-a");
  fs::create_symlink("loop-a", d / "loop-b");
  for (const char* name : {"folder", "no/such/file", "loop-a"}) {
    EXPECT_FALSE(write_output_file((d / name).string(), bytes_of("x"), &error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  EXPECT_TRUE(fs::is_directory(d / "folder"));
}

TEST(OutputFile, AFailedWriteKeepsTheOldFile) {
  TempDir dir;
  const fs::path path = dir.path() / "kept";
  dir.write("kept", bytes_of("the old file"));
  // A file size limit makes the write fail part way, as a full disk does.
  rlimit old_limit{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old_limit), 0);
  const auto old_handler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = old_limit;
  small.rlim_cur = 1000;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string error;
  const bool written =
      write_output_file(path.string(), std::vector<std::uint8_t>(5000, 'x'), &error);
  ::setrlimit(RLIMIT_FSIZE, &old_limit);
  std::signal(SIGXFSZ, old_handler);
  EXPECT_FALSE(written);
  EXPECT_NE(error.find("kept"), std::string::npos) << error;
  EXPECT_EQ(contents(path), "the old file");
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"kept"}) << "a temporary was left";
}

TEST(OutputFile, TwoWritersAtOnceLeaveOneWholeFile) {
  TempDir dir;
  const std::string path = (dir.path() / "both").string();
  const std::vector<std::uint8_t> a(100000, 'a'), b(70000, 'b');
  for (int round = 0; round < 50; ++round) {
    std::thread first([&] { write_output_file(path, a, nullptr); });
    std::thread second([&] { write_output_file(path, b, nullptr); });
    first.join();
    second.join();
    const std::string got = contents(path);
    ASSERT_TRUE(got == std::string(a.begin(), a.end()) || got == std::string(b.begin(), b.end()))
        << "round " << round << ": " << got.size() << " bytes of neither";
  }
  EXPECT_EQ(names_in(dir.path()), std::set<std::string>{"both"});
}

TEST(NewFile, TakesOnlyANameThatNamesNothing) {
  TempDir dir;
  const fs::path d = dir.path();
  dir.write("file", bytes_of("mine"));
  fs::create_directory(d / "elsewhere");
  fs::create_symlink("elsewhere/target", d / "dangling");
  std::string error;
  EXPECT_EQ(write_new_file((d / "file").string(), bytes_of("x"), &error),
            NewFileResult::name_taken);
  EXPECT_EQ(write_new_file((d / "dangling").string(), bytes_of("x"), &error),
            NewFileResult::name_taken);
  EXPECT_EQ(write_new_file((d / "fresh").string(), bytes_of("new"), &error),
            NewFileResult::written);
  EXPECT_EQ(write_new_file((d / "no/such").string(), bytes_of("x"), &error), NewFileResult::failed);
  EXPECT_EQ(contents(d / "file"), "mine");
  EXPECT_EQ(contents(d / "fresh"), "new");
  EXPECT_FALSE(fs::exists(d / "elsewhere" / "target"));
}

}  // namespace
}  // namespace toerma
