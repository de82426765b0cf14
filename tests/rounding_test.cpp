// The quick rounding of values near the 16-bit range against the plain one by floor, on values
// where the two ways could part: halves, whole numbers, their nearest neighbours in each type,
// and values of every magnitude with all their bits set at random.
#include "graphics/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace toerma {
namespace {

template <typename Real>
std::vector<Real> values_near_whole_numbers(std::mt19937_64& random) {
  std::vector<Real> values;
  std::uniform_int_distribution<int> whole(-40000, 40000);
  std::uniform_int_distribution<int> exponent(-70, 16);
  for (int i = 0; i < 20000; ++i) {
    const Real w = Real(whole(random));
    for (const Real v : {w, w + Real(0.5), w - Real(0.5)}) {
      values.insert(values.end(), {v, std::nextafter(v, Real(-1e9)), std::nextafter(v, Real(1e9))});
    }
    // All the bits of the type at random, at a random magnitude.
    const Real mantissa = Real(random() >> 1) / Real(std::uint64_t{1} << 63);
    values.push_back(std::ldexp(random() & 1 ? mantissa : -mantissa, exponent(random)));
  }
  return values;
}

template <typename Real>
void expect_same_rounding() {
  std::mt19937_64 random(20240611);
  for (const Real v : values_near_whole_numbers<Real>(random)) {
    const Real plain = round_half_even(v);
    const int quick = round_half_even_small(v);
    if (Real(quick) != plain) {
      FAIL() << "value " << static_cast<double>(v) << ": quick " << quick << ", plain "
             << static_cast<double>(plain) << " (the value in full: " << std::hexfloat << v << ")";
    }
  }
}

TEST(Rounding, QuickPathAgreesWithFloorOnExtendedValues) {
  expect_same_rounding<long double>();
}

TEST(Rounding, QuickPathAgreesWithFloorOnDoubles) {
  expect_same_rounding<double>();
}

}  // namespace
}  // namespace toerma
