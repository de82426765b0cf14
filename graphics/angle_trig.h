// The 64-bit cosine and sine of the angles of arc ends, kept for the last two angles asked for:
// the library's sine and cosine cost more than the rest of an arc's ends together, and arcs come
// in pairs about one centre with the same angles (the inner and outer edge of a band).
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace toerma {

class AngleTrig {
 public:
  struct Value {
    double cosine = 0.0;
    double sine = 0.0;
  };

  // std::cos and std::sin of q as a double, for an angle whose sign is clear. An angle is known
  // by its bits, and each value kept is the one the library gave for them, so the results are
  // those of calling it every time.
  Value of(float q) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &q, sizeof bits);
    if (last_[0].angle_bits == bits) return last_[0].value;
    if (last_[1].angle_bits == bits) return last_[1].value;
    last_[1] = last_[0];
    last_[0] = {bits, {std::cos(double{q}), std::sin(double{q})}};
    return last_[0].value;
  }

 private:
  // The bits of -0.0 stand for no angle: no angle asked for has its sign set.
  static constexpr std::uint32_t no_angle = 0x80000000U;
  struct Entry {
    std::uint32_t angle_bits = no_angle;
    Value value;
  };
  std::array<Entry, 2> last_{};
};

}  // namespace toerma
