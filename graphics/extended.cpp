// The extended reals on integers: mantissas of 64 bits, the exact result of each operation
// held in 128 bits with a sticky bit for anything below, then rounded once.
#include "graphics/extended.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace toerma {

__extension__ typedef unsigned __int128 Wide;

struct ExtendedOps {
  using Kind = Extended::Kind;

  static Extended special(Kind kind, bool negative) {
    Extended e;
    e.kind_ = kind;
    e.negative_ = negative;
    return e;
  }

  // (-1)^negative x (magnitude + a part below 1 that is nonzero when sticky) x 2^exponent,
  // rounded to 64 bits, ties to even.
  static Extended rounded(bool negative, Wide magnitude, int exponent, bool sticky) {
    if (magnitude == 0) return special(Kind::zero, negative);  // sticky never comes alone here
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const int width = high != 0 ? 128 - std::countl_zero(high)
                                : 64 - std::countl_zero(static_cast<std::uint64_t>(magnitude));
    if (width <= 64) {
      return Extended::from_parts(negative, static_cast<std::uint64_t>(magnitude), exponent);
    }
    const int shift = width - 64;
    auto kept = static_cast<std::uint64_t>(magnitude >> shift);
    const Wide rest = magnitude & ((Wide{1} << shift) - 1);
    const Wide half = Wide{1} << (shift - 1);
    if (rest > half || (rest == half && (sticky || (kept & 1) != 0))) {
      ++kept;
      if (kept == 0) {  // carried out of the top: 2^64
        return Extended::from_parts(negative, std::uint64_t{1} << 63, exponent + shift + 1);
      }
    }
    return Extended::from_parts(negative, kept, exponent + shift);
  }

  static int compare_magnitude(const Extended& a, const Extended& b) {
    if (a.exponent_ != b.exponent_) return a.exponent_ < b.exponent_ ? -1 : 1;
    if (a.mantissa_ != b.mantissa_) return a.mantissa_ < b.mantissa_ ? -1 : 1;
    return 0;
  }

  static Extended add(const Extended& a, const Extended& b) {
    if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) return special(Kind::nan, false);
    if (a.kind_ == Kind::infinite || b.kind_ == Kind::infinite) {
      if (a.kind_ == Kind::infinite && b.kind_ == Kind::infinite && a.negative_ != b.negative_) {
        return special(Kind::nan, true);
      }
      return a.kind_ == Kind::infinite ? a : b;
    }
    if (a.kind_ == Kind::zero) {
      // -0 + -0 is -0, every other sum with a zero the other term (+0 for +0 + -0).
      return b.kind_ == Kind::zero ? special(Kind::zero, a.negative_ && b.negative_) : b;
    }
    if (b.kind_ == Kind::zero) return a;
    const bool a_larger = compare_magnitude(a, b) >= 0;
    const Extended& big = a_larger ? a : b;
    const Extended& small = a_larger ? b : a;
    // The larger mantissa at bits 62 to 125: 62 bits below it to align the smaller one with,
    // which are more than rounding needs; what falls out below is kept as the sticky bit.
    constexpr int guard = 62;
    const Wide big_bits = Wide{big.mantissa_} << guard;
    const auto distance = static_cast<unsigned>(big.exponent_ - small.exponent_);
    Wide small_bits = 0;
    bool sticky = false;
    if (distance < 128) {
      const Wide all = Wide{small.mantissa_} << guard;
      small_bits = distance == 0 ? all : all >> distance;
      sticky = distance != 0 && (all & ((Wide{1} << distance) - 1)) != 0;
    } else {
      sticky = true;
    }
    const int exponent = big.exponent_ - guard;
    if (big.negative_ == small.negative_) {
      return rounded(big.negative_, big_bits + small_bits, exponent, sticky);
    }
    if (big_bits == small_bits && !sticky) return special(Kind::zero, false);
    // The part lost below takes one unit off and leaves a remainder between 0 and 1 of it.
    return rounded(big.negative_, big_bits - small_bits - (sticky ? 1 : 0), exponent, sticky);
  }

  static Extended multiply(const Extended& a, const Extended& b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) return special(Kind::nan, false);
    if (a.kind_ == Kind::infinite || b.kind_ == Kind::infinite) {
      if (a.kind_ == Kind::zero || b.kind_ == Kind::zero) return special(Kind::nan, true);
      return special(Kind::infinite, negative);
    }
    if (a.kind_ == Kind::zero || b.kind_ == Kind::zero) return special(Kind::zero, negative);
    return rounded(negative, Wide{a.mantissa_} * b.mantissa_, a.exponent_ + b.exponent_, false);
  }

  static Extended divide(const Extended& a, const Extended& b) {
    const bool negative = a.negative_ != b.negative_;
    if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) return special(Kind::nan, false);
    if (a.kind_ == Kind::infinite) {
      return b.kind_ == Kind::infinite ? special(Kind::nan, true)
                                       : special(Kind::infinite, negative);
    }
    if (b.kind_ == Kind::infinite) return special(Kind::zero, negative);
    if (b.kind_ == Kind::zero) {
      return a.kind_ == Kind::zero ? special(Kind::nan, true) : special(Kind::infinite, negative);
    }
    if (a.kind_ == Kind::zero) return special(Kind::zero, negative);
    // 64 bits of quotient and more from the first division, two more from the remainder.
    const Wide numerator = Wide{a.mantissa_} << 64;
    const Wide q1 = numerator / b.mantissa_;
    const Wide r1 = (numerator % b.mantissa_) << 2;
    const Wide quotient = (q1 << 2) | (r1 / b.mantissa_);
    const bool sticky = r1 % b.mantissa_ != 0;
    return rounded(negative, quotient, a.exponent_ - b.exponent_ - 66, sticky);
  }
};

Extended Extended::from_double(double v) {
  if (std::isnan(v)) return ExtendedOps::special(Kind::nan, std::signbit(v));
  if (std::isinf(v)) return ExtendedOps::special(Kind::infinite, v < 0);
  if (v == 0) return ExtendedOps::special(Kind::zero, std::signbit(v));
  int exponent = 0;
  const double fraction = std::frexp(std::fabs(v), &exponent);  // in [1/2, 1)
  // 53 bits at most: exact as a whole number after scaling by 2^53.
  const auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
  return from_parts(v < 0, mantissa, exponent - 53);
}

Extended Extended::from_int(std::int64_t v) {
  const bool negative = v < 0;
  const std::uint64_t magnitude =
      negative ? std::uint64_t{0} - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
  return from_parts(negative, magnitude, 0);
}

Extended Extended::from_long_double(long double v) {
  if (std::isnan(v)) return ExtendedOps::special(Kind::nan, std::signbit(v));
  if (std::isinf(v)) return ExtendedOps::special(Kind::infinite, v < 0);
  if (v == 0) return ExtendedOps::special(Kind::zero, std::signbit(v));
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(v), &exponent);  // in [1/2, 1)
  // To 64 bits, the nearest (ties to even, the default rounding); exact where long double has
  // 64 bits or fewer. A fraction that rounds up to 1 gives 2^64, one bit too many.
  const long double scaled = std::rint(std::ldexp(fraction, 64));
  if (scaled >= std::ldexp(1.0L, 64)) return from_parts(v < 0, std::uint64_t{1} << 63, exponent);
  return from_parts(v < 0, static_cast<std::uint64_t>(scaled), exponent - 64);
}

Extended operator+(const Extended& a, const Extended& b) {
  return ExtendedOps::add(a, b);
}
Extended operator-(const Extended& a, const Extended& b) {
  return ExtendedOps::add(a, -b);
}
Extended operator*(const Extended& a, const Extended& b) {
  return ExtendedOps::multiply(a, b);
}
Extended operator/(const Extended& a, const Extended& b) {
  return ExtendedOps::divide(a, b);
}
Extended Extended::operator-() const {
  Extended e = *this;
  e.negative_ = !negative_;
  return e;
}

bool operator==(const Extended& a, const Extended& b) {
  using Kind = Extended::Kind;
  if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) return false;
  if (a.kind_ == Kind::zero && b.kind_ == Kind::zero) return true;  // -0 equals +0
  return a.kind_ == b.kind_ && a.negative_ == b.negative_ &&
         (a.kind_ == Kind::infinite || ExtendedOps::compare_magnitude(a, b) == 0);
}

bool operator<(const Extended& a, const Extended& b) {
  using Kind = Extended::Kind;
  if (a.kind_ == Kind::nan || b.kind_ == Kind::nan) return false;
  // The sign and then the size of each value: -1, 0 or 1 for its order among its kind.
  const auto rank = [](const Extended& e) {
    if (e.kind_ == Kind::zero) return 0;
    const int r = e.kind_ == Kind::infinite ? 2 : 1;
    return e.negative_ ? -r : r;
  };
  const int ra = rank(a);
  const int rb = rank(b);
  if (ra != rb) return ra < rb;
  if (ra == 0 || ra == 2 || ra == -2) return false;
  const int c = ExtendedOps::compare_magnitude(a, b);
  return a.negative_ ? c > 0 : c < 0;
}

float Extended::to_float() const {
  constexpr float infinity = std::numeric_limits<float>::infinity();
  switch (kind_) {
    case Kind::nan:
      return negative_ ? -std::numeric_limits<float>::quiet_NaN()
                       : std::numeric_limits<float>::quiet_NaN();
    case Kind::infinite:
      return negative_ ? -infinity : infinity;
    case Kind::zero:
      return negative_ ? -0.0F : 0.0F;
    case Kind::finite:
      break;
  }
  // The value is in [2^top, 2^(top+1)). A normal float keeps 24 bits; below 2^-126 fewer, down
  // to the bit of 2^-149.
  const int top = exponent_ + 63;
  int bits = 24;
  if (top < -126) bits = 24 - (-126 - top);
  if (bits < 0) return negative_ ? -0.0F : 0.0F;  // below half the least float
  const int shift = 64 - bits;                    // 40 or more
  std::uint64_t kept = bits == 0 ? 0 : mantissa_ >> shift;
  const std::uint64_t rest =
      shift >= 64 ? mantissa_ : mantissa_ & ((std::uint64_t{1} << shift) - 1);
  const std::uint64_t half = std::uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  // kept x 2^(exponent + shift) is exact as a float, or beyond its range: ldexp rounds neither.
  const float magnitude = std::ldexp(static_cast<float>(kept), exponent_ + shift);
  return negative_ ? -magnitude : magnitude;
}

long double Extended::to_long_double() const {
  switch (kind_) {
    case Kind::nan:
      return std::numeric_limits<long double>::quiet_NaN();
    case Kind::infinite:
      return negative_ ? -std::numeric_limits<long double>::infinity()
                       : std::numeric_limits<long double>::infinity();
    case Kind::zero:
      return negative_ ? -0.0L : 0.0L;
    case Kind::finite:
      break;
  }
  const long double magnitude = std::ldexp(static_cast<long double>(mantissa_), exponent_);
  return negative_ ? -magnitude : magnitude;
}

std::int64_t Extended::round_half_even() const {
  if (kind_ != Kind::finite) return 0;
  // mantissa x 2^exponent: the whole part and the rest, in units of 2^exponent.
  std::uint64_t whole = 0;
  bool above_half = false;
  bool at_half = false;
  if (exponent_ >= 0) {
    whole = mantissa_ << exponent_;  // within 2^62 by the caller's word: no bits are lost
  } else if (exponent_ > -64) {
    const int shift = -exponent_;
    whole = mantissa_ >> shift;
    const std::uint64_t rest = mantissa_ & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    above_half = rest > half;
    at_half = rest == half;
  } else if (exponent_ == -64) {
    above_half = mantissa_ > (std::uint64_t{1} << 63);  // the value is in [1/2, 1)
    at_half = mantissa_ == (std::uint64_t{1} << 63);
  }
  if (above_half || (at_half && (whole & 1) != 0)) ++whole;
  const auto w = static_cast<std::int64_t>(whole);
  return negative_ ? -w : w;
}

}  // namespace toerma
