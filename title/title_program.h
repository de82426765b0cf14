// The title program: start-up checks, then its main sequence and one-key menu.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/text_value.h"
#include "services/program.h"

namespace toerma {

// The text store room of the title program's constants: 21 constants of 373 characters.
inline constexpr std::uint32_t title_constant_bytes = 373 + TextStore::constants_overhead;

class TitleProgram : public Program {
 public:
  void run(Machine& m) override;
  std::uint32_t constant_bytes() const override { return title_constant_bytes; }

 private:
  TextValue key_choice_;  // the program's one variable
};

// The title program up to its menu (begin_program, the screen set-up, the picture), then
// `next` in its place as a launch from the menu starts it: on the title picture, with the keys
// typed ahead still waiting. For the tools that show a program as the title would start it.
class TitleThenProgram : public Program {
 public:
  explicit TitleThenProgram(std::shared_ptr<Program> next) : next_(std::move(next)) {}
  void run(Machine& m) override;
  std::uint32_t constant_bytes() const override { return title_constant_bytes; }

 private:
  std::shared_ptr<Program> next_;
};

}  // namespace toerma
