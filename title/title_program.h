// The title program: start-up checks, then its main sequence and one-key menu.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/text_value.h"
#include "platform/host.h"
#include "services/program.h"

namespace toerma {

class TitleProgram : public Program {
 public:
  void run(Machine& m) override;
  std::uint32_t constant_bytes() const override { return 397; }  // 21 constants, 373 characters

 private:
  TextValue key_choice_;  // the program's one variable
};

// The message of the first start-up check that fails, or nothing when all pass.
std::optional<std::string> startup_check_message(const System& system, bool coprocessor_in_use);

// Runs the whole system on a host, from process start: environment, start-up checks, then the
// title program and whatever it starts. Returns the exit code, or nothing when a scripted run
// stopped while the program still waited for a key.
std::optional<int> run_title_system(Machine& m);
// The same with another program in place of the title program (the first program of a run
// that a tool names); it starts after the same environment and start-up checks.
std::optional<int> run_system(Machine& m, std::shared_ptr<Program> first);

}  // namespace toerma
