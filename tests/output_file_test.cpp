// Output files: a regular file is replaced only by a whole new one made under a fresh name, a
// symlink is followed by the kernel (with its guards) and stays, a device or a pipe is written
// directly and stays what it is, a descriptor named by its path is written as it was opened, a
// failed write keeps the old file, and two writers at once leave one whole file. Screenshot
// names are taken only when nothing of that name exists, a dangling link included.
#include "platform/posix/output_file.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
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

// A link that another user planted in a sticky folder that everybody may write (as /tmp) is
// not followed by root when the kernel guards such links: the output is refused as the shell's
// redirection is, and the file the link names stays as it was.
TEST(OutputFile, APlantedLinkInAStickyFolderIsRefusedWhereTheKernelGuardsLinks) {
  const char* setting = "/proc/sys/fs/protected_symlinks";
  std::string before;
  std::getline(std::ifstream(setting) >> std::ws, before);
  if (::geteuid() != 0 || before.empty() || !std::ofstream(setting, std::ios::app)) {
    GTEST_SKIP() << "needs root and a writable " << setting << " to guard planted links";
  }
  TempDir dir;
  const fs::path d = dir.path();
  dir.write("important", bytes_of("the system's own file"));
  fs::create_directory(d / "shared");
  ASSERT_EQ(::chmod((d / "shared").c_str(), 01777), 0);
  ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
  const fs::path planted = d / "shared" / "x.png";
  fs::create_symlink(d / "important", planted);
  ASSERT_EQ(::lchown(planted.c_str(), 65534, 65534), 0);  // planted by another user
  std::ofstream(setting) << "1\n";
  std::string error;
  const bool written = write_output_file(planted.string(), bytes_of("replaced"), &error);
  std::ofstream(setting) << before << "\n";
  EXPECT_FALSE(written);
  EXPECT_NE(error.find(planted.string()), std::string::npos) << error;
  EXPECT_EQ(contents(d / "important"), "the system's own file");
  EXPECT_TRUE(fs::is_symlink(fs::symlink_status(planted)));
}

// Where the kernel guards another user's files and pipes in a shared folder against a writer
// who opens them with O_CREAT, as the shell's ">" does, an output is refused there as well.
TEST(OutputFile, AnotherUsersFileOrPipeInAStickyFolderIsRefusedWhereTheKernelGuardsThem) {
  struct Case {
    const char* name;
    const char* setting;
    bool pipe;
  };
  for (const Case& c : {Case{"a file", "/proc/sys/fs/protected_regular", false},
                        Case{"a pipe", "/proc/sys/fs/protected_fifos", true}}) {
    std::string before;
    std::getline(std::ifstream(c.setting) >> std::ws, before);
    if (::geteuid() != 0 || before.empty() || !std::ofstream(c.setting, std::ios::app)) {
      GTEST_SKIP() << "needs root and a writable " << c.setting << " to guard " << c.name;
    }
    TempDir dir;
    const fs::path shared = dir.path() / "shared";
    fs::create_directory(shared);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    const fs::path theirs = shared / "x.png";
    int reader = -1;
    if (c.pipe) {
      ASSERT_EQ(::mkfifo(theirs.c_str(), 0644), 0);
      reader = ::open(theirs.c_str(), O_RDONLY | O_NONBLOCK);  // someone reads it
      ASSERT_GE(reader, 0);
    } else {
      dir.write("shared/x.png", bytes_of("theirs"));
    }
    ASSERT_EQ(::lchown(theirs.c_str(), 65534, 65534), 0);  // made by another user
    std::ofstream(c.setting) << "1\n";
    std::string error;
    const bool written = write_output_file(theirs.string(), bytes_of("root's"), &error);
    std::ofstream(c.setting) << before << "\n";
    EXPECT_FALSE(written) << c.name;
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << c.name << ": " << error;
    if (c.pipe) {
      char got[16];
      EXPECT_LE(::read(reader, got, sizeof got), 0) << c.name << " was written";
      ::close(reader);
    } else {
      EXPECT_EQ(contents(theirs), "theirs") << c.name;
    }
  }
}

// A path that names one of the process's own descriptors writes into that descriptor as it was
// opened: a pipe's end gets the bytes, a file opened for appending is appended to, not replaced.
TEST(OutputFile, ADescriptorNamedByItsPathIsWrittenAsItWasOpened) {
  TempDir dir;
  const fs::path log = dir.path() / "log.txt";
  dir.write("log.txt", bytes_of("kept\n"));
  const int appending = ::open(log.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  ASSERT_GE(appending, 0);
  int pipe_ends[2];
  ASSERT_EQ(::pipe(pipe_ends), 0);
  std::string error;
  for (const std::string folder : {"/dev/fd/", "/proc/self/fd/"}) {
    const std::string name = folder + std::to_string(appending);
    ASSERT_TRUE(write_output_file(name, bytes_of(folder + "\n"), &error)) << error;
  }
  EXPECT_EQ(contents(log), "kept\n/dev/fd/\n/proc/self/fd/\n");
  ASSERT_TRUE(
      write_output_file("/dev/fd/" + std::to_string(pipe_ends[1]), bytes_of("piped"), &error))
      << error;
  char got[16] = {};
  EXPECT_EQ(::read(pipe_ends[0], got, sizeof got), 5);
  EXPECT_STREQ(got, "piped");
  // A descriptor that is not open, or open only for reading, is refused with its name.
  ::close(pipe_ends[1]);
  for (const int fd : {pipe_ends[1], pipe_ends[0]}) {
    const std::string name = "/dev/fd/" + std::to_string(fd);
    EXPECT_FALSE(write_output_file(name, bytes_of("x"), &error)) << name;
    EXPECT_NE(error.find(name), std::string::npos) << error;
  }
  ::close(pipe_ends[0]);
  ::close(appending);
}

// Two outputs of one run that would write into one file: by descriptor, path or inode.
TEST(OutputFile, TwoOutputsAreOneFileByDescriptorPathOrInode) {
  TempDir dir;
  dir.write("a.png", bytes_of("a"));
  const std::string a = (dir.path() / "a.png").string();
  const std::string linked = (dir.path() / "linked.png").string();
  ASSERT_EQ(::link(a.c_str(), linked.c_str()), 0);
  const std::string fresh = (dir.path() / "new.png").string();
  const struct {
    std::string first, second;
    bool one;
  } cases[] = {
      {"-", "-", true},
      {"-", "/dev/stdout", true},
      {"/dev/fd/1", "/proc/self/fd/1", true},
      {"-", "/dev/stderr", false},
      {"-", a, false},
      {a, a, true},
      {a, linked, true},
      {fresh, fresh, true},
      {a, fresh, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(outputs_are_one_file(c.first, c.second, true), c.one) << c.first << " " << c.second;
  }
}

// A pipe whose reader is slow to start gets the whole of a write much larger than the pipe
// holds: the write waits for the reader, on a pipe opened by name and on a descriptor that was
// left non-blocking by whoever opened it.
TEST(OutputFile, APipeGetsAWholeLargeWriteFromASlowReader) {
  TempDir dir;
  const fs::path fifo = dir.path() / "slow";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::vector<std::uint8_t> bytes(1 << 20);
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 7);
  for (const bool by_descriptor : {false, true}) {
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    std::vector<std::uint8_t> got;
    std::thread slow([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      ::fcntl(reader, F_SETFL, 0);
      std::uint8_t block[65536];
      for (ssize_t n; (n = ::read(reader, block, sizeof block)) > 0;)
        got.insert(got.end(), block, block + n);
    });
    std::string error;
    const std::string name = by_descriptor ? "/dev/fd/" + std::to_string(writer) : fifo.string();
    EXPECT_TRUE(write_output_file(name, bytes, &error)) << name << ": " << error;
    ::close(writer);
    slow.join();
    ::close(reader);
    EXPECT_TRUE(got == bytes) << name << ": " << got.size() << " bytes arrived";
  }
}

// A writer who is not root keeps the old file's group where it is one of the writer's own; and
// where the folder takes no new file, the refusal names the folder.
TEST(OutputFile, AWriterWhoIsNotRootKeepsTheGroupAndIsToldWhyAFolderRefuses) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempDir dir;
  const fs::path d = dir.path();
  constexpr uid_t writer = 4321;
  constexpr gid_t own_group = 4322, old_group = 4323;
  ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
  for (const char* folder : {"open", "closed"}) {
    fs::create_directory(d / folder);
    dir.write(std::string(folder) + "/file", bytes_of("old"));
    ASSERT_EQ(::chown((d / folder / "file").c_str(), writer, old_group), 0);
    ASSERT_EQ(::chmod((d / folder / "file").c_str(), 0664), 0);
  }
  ASSERT_EQ(::chown((d / "open").c_str(), writer, own_group), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const gid_t groups[] = {own_group, old_group};
    if (::setgroups(2, groups) != 0 || ::setgid(own_group) != 0 || ::setuid(writer) != 0) _exit(10);
    std::string error;
    if (!write_output_file((d / "open" / "file").string(), bytes_of("new"), &error)) _exit(11);
    if (write_output_file((d / "closed" / "file").string(), bytes_of("new"), &error)) _exit(12);
    const std::string folder = (d / "closed").string();
    if (error.find("folder " + folder + " (Permission denied)") == std::string::npos) _exit(13);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "10 setting the user, 11 written, 12 refused, 13 message";
  struct stat st;
  ASSERT_EQ(::stat((d / "open" / "file").c_str(), &st), 0);
  EXPECT_EQ(contents(d / "open" / "file"), "new");
  EXPECT_EQ(st.st_uid, writer);
  EXPECT_EQ(st.st_gid, old_group) << "the group was not kept";
  EXPECT_EQ(contents(d / "closed" / "file"), "old");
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
