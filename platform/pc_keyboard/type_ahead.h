// The type-ahead buffer of a host whose keys are typed while the program runs: the keys in the
// order typed, up to a capacity; past it a key is dropped until the program takes some, as a
// full buffer does.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>

namespace toerma {

class TypeAhead {
 public:
  static constexpr std::size_t capacity = 256;

  void type(std::uint8_t code) {
    if (keys_.size() < capacity) keys_.push_back(code);
  }
  template <class Codes>
  void type_all(const Codes& codes) {
    for (std::uint8_t code : codes) type(code);
  }

  std::optional<std::uint8_t> take() {
    if (keys_.empty()) return std::nullopt;
    const std::uint8_t code = keys_.front();
    keys_.pop_front();
    return code;
  }

  bool empty() const { return keys_.empty(); }

 private:
  std::deque<std::uint8_t> keys_;
};

}  // namespace toerma
