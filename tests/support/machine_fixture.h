// A machine on the headless host, for tests of the services.
#pragma once

#include <optional>
#include <string>

#include "platform/headless/headless_host.h"
#include "services/machine.h"

namespace toerma::testing {

struct TestMachine {
  HeadlessHost headless;
  Machine m{headless.host};

  TestMachine() { m.texts.reset(24, TextStore::max_capacity); }
  explicit TestMachine(PosixSystem::Settings settings) : headless(std::move(settings)) {
    m.texts.reset(24, TextStore::max_capacity);
  }
};

// Runs f, which must fail with a run-time error; returns its number (nothing if it did not fail).
template <typename F>
std::optional<RuntimeError> error_of(F&& f) {
  try {
    f();
  } catch (const RuntimeFailure& failure) {
    return failure.number;
  }
  return std::nullopt;
}

}  // namespace toerma::testing
