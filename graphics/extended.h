// The co-processor's extended reals, computed on integers so that every platform gets the same
// results: a 64-bit mantissa, each sum, difference, product and quotient rounded to the nearest
// value, ties to the even one, as the co-processor rounds at its full precision. Where a pixel
// depends on such a result (the radii of a circle, the clipping of a segment), the core takes
// it from here and not from the C++ long double, which is this type on some processors only
// (elsewhere a 128-bit or a 64-bit type whose roundings differ).
#pragma once

#include <cstdint>

namespace toerma {

class Extended {
 public:
  constexpr Extended() = default;
  // Exact: every double, float and whole number of 64 bits or fewer has an extended form.
  static Extended from_double(double v);
  static Extended from_int(std::int64_t v);
  // The nearest extended value to a long double of this platform (the value itself where long
  // double is the extended type).
  static Extended from_long_double(long double v);
  // An extended value given by its parts: (-1)^negative x mantissa x 2^exponent.
  static constexpr Extended from_parts(bool negative, std::uint64_t mantissa, int exponent);

  friend Extended operator+(const Extended& a, const Extended& b);
  friend Extended operator-(const Extended& a, const Extended& b);
  friend Extended operator*(const Extended& a, const Extended& b);
  friend Extended operator/(const Extended& a, const Extended& b);
  Extended operator-() const;

  // Ordered as real numbers; a value that is no number is neither less, greater nor equal.
  friend bool operator<(const Extended& a, const Extended& b);
  friend bool operator==(const Extended& a, const Extended& b);
  friend bool operator>(const Extended& a, const Extended& b) { return b < a; }
  friend bool operator<=(const Extended& a, const Extended& b) { return a < b || a == b; }
  friend bool operator>=(const Extended& a, const Extended& b) { return b <= a; }

  bool is_nan() const { return kind_ == Kind::nan; }
  bool negative() const { return negative_; }
  // The nearest float, ties to even; infinite beyond the float range.
  float to_float() const;
  // The value as a long double of this platform (exact where it is the extended type).
  long double to_long_double() const;
  // The nearest whole number, halves to the even one, for a finite value within +-2^62.
  std::int64_t round_half_even() const;

 private:
  friend struct ExtendedOps;  // the arithmetic, on 128-bit integers
  enum class Kind : std::uint8_t { zero, finite, infinite, nan };

  Kind kind_ = Kind::zero;
  bool negative_ = false;
  std::uint64_t mantissa_ = 0;  // of a finite value: its highest bit set
  int exponent_ = 0;            // value = mantissa x 2^exponent
};

constexpr Extended Extended::from_parts(bool negative, std::uint64_t mantissa, int exponent) {
  Extended e;
  e.negative_ = negative;
  if (mantissa == 0) return e;
  while ((mantissa >> 63) == 0) {
    mantissa <<= 1;
    --exponent;
  }
  e.kind_ = Kind::finite;
  e.mantissa_ = mantissa;
  e.exponent_ = exponent;
  return e;
}

// Pi as the extended type holds it, the nearest value to the real pi.
inline constexpr Extended extended_pi = Extended::from_parts(false, 0xC90FDAA22168C235ULL, -62);

}  // namespace toerma
