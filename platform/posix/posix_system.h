// This process's own operating system behind the System interface, used by every host: the
// files of one directory through POSIX (read only), the process's environment and its standard
// output, with settings for the version, the memory obtained at start and the co-processor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/devices/system.h"

namespace toerma {

class PosixSystem : public System {
 public:
  struct Settings {
    OsVersion version{};
    std::uint32_t memory = standard_memory_obtained;
    bool coprocessor = true;
    std::string directory = ".";  // the current directory of the program
    bool pass_stdout = false;     // also write standard output to this process's own
    std::optional<std::vector<std::string>> environment;  // default: this process's
  };
  PosixSystem() = default;
  explicit PosixSystem(Settings settings) : settings_(std::move(settings)) {}
  ~PosixSystem() override;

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
  // The path of every file opened so far, each once: the inputs of the run, which a tool's
  // output must not replace.
  const std::vector<std::string>& files_opened() const { return files_opened_; }
  Settings& settings() { return settings_; }

 private:
  Settings settings_;
  std::string stdout_;
  int stdout_failure_ = 0;
  std::vector<int> open_;
  std::vector<std::string> files_opened_;
};

}  // namespace toerma
