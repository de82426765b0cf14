// A program that the runtime runs: the built-in title program or one loaded from a program file.
#pragma once

#include <cstdint>

#include "base/text_store.h"

namespace toerma {

struct Machine;

class Program {
 public:
  virtual ~Program() = default;
  // Runs the program from its first step (its own begin_program) on a fresh stack. Returning
  // is reaching the end of its code, which acts as end_program.
  virtual void run(Machine&) = 0;
  // The flags word of the program's header (bit 14: Ctrl+Break ends the program).
  virtual std::uint16_t flags() const { return 0; }
  // Bytes of the text store taken by the program's constants: their characters plus the
  // bookkeeping.
  virtual std::uint32_t constant_bytes() const { return TextStore::constants_overhead; }
};

}  // namespace toerma
