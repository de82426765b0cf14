// The title program: start-up checks, then its main sequence and one-key menu.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/text_value.h"
#include "services/program.h"
#include "services/run_system.h"

namespace toerma {

class TitleProgram : public Program {
 public:
  void run(Machine& m) override;
  // 21 constants of 373 characters.
  std::uint32_t constant_bytes() const override { return 373 + TextStore::constants_overhead; }

 private:
  TextValue key_choice_;  // the program's one variable
};

// Runs the whole system from process start with the title program as the first program:
// run_system with a TitleProgram. Returns the exit code, or nothing when a scripted run
// stopped while the program still waited for a key.
std::optional<int> run_title_system(Machine& m);

}  // namespace toerma
