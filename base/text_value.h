// TextValue: a counted string of 0 to 32,767 8-bit characters in code page 437, code 0 allowed.
// A value that holds room in the text store is an intermediate result (of read_keys or
// to_upper_case) or a variable's own copy; moving it hands the room on. Copying a value gives a
// plain view of the same characters that holds no room, as when a constant or a variable's value
// is passed to a service.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "base/text_store.h"

namespace toerma {

class TextValue {
 public:
  static constexpr std::size_t max_length = 32767;

  TextValue() = default;
  // A value with these characters that holds no room (a constant, or a view of a held value).
  explicit TextValue(std::string bytes) : bytes_(std::move(bytes)) {}
  TextValue(std::string bytes, TextRoom room, bool intermediate)
      : bytes_(std::move(bytes)), room_(std::move(room)), intermediate_(intermediate) {}

  TextValue(const TextValue& other) : bytes_(other.bytes_) {}
  TextValue& operator=(const TextValue& other) {
    if (this != &other) {
      bytes_ = other.bytes_;
      room_.release();
      intermediate_ = false;
    }
    return *this;
  }
  TextValue(TextValue&&) noexcept = default;
  TextValue& operator=(TextValue&&) noexcept = default;

  const std::string& bytes() const { return bytes_; }
  std::size_t size() const { return bytes_.size(); }
  bool empty() const { return bytes_.empty(); }
  std::uint8_t operator[](std::size_t i) const { return static_cast<std::uint8_t>(bytes_[i]); }
  std::span<const std::uint8_t> codes() const {
    return {reinterpret_cast<const std::uint8_t*>(bytes_.data()), bytes_.size()};
  }

  // An intermediate result: assigning it to a variable hands its room over without a copy.
  bool intermediate() const { return intermediate_; }
  bool holds_room() const { return room_.held(); }
  // Turns an intermediate result into a variable's own value.
  void keep() { intermediate_ = false; }

 private:
  std::string bytes_;
  TextRoom room_;
  bool intermediate_ = false;
};

}  // namespace toerma
