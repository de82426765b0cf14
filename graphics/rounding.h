// The one rule by which a real becomes a whole number anywhere in the graphics services: the
// nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4, -2.5 gives -2).
#pragma once

#include <cmath>

namespace toerma {

// The caller guarantees that value lies within the signed 32-bit range.
template <typename Real>
Real round_half_even(Real value) {
  Real whole = std::floor(value);
  // Exact, except for a negative value above -0.5, where the rest may round but stays at
  // 0.5 or more and so still picks the upper neighbour, 0.
  const Real rest = value - whole;
  if (rest > Real(0.5) || (rest == Real(0.5) && (static_cast<long long>(whole) & 1) != 0))
    whole += 1;
  return whole;
}

// round_half_even as a whole number, for a value the caller knows to lie within +-2^30, with
// truncating conversions and comparisons only. On the extended type, std::floor and every
// conversion to an integer change the x87 control word twice, which stalls the processor far
// longer than the rest of the work; a conversion to double and the truncating conversion of a
// double change nothing. The result is the same whatever the rounding mode:
// - h is the value as a double, rounded in any direction, so |h - value| < 1e-6 and |h| < 2^31;
//   i = trunc(h) is exact and |h - i| < 1, so |r| < 1.5 for r = value - i.
// - r is exact: with value = m 2^(e-p+1) for a p-bit whole m and |value| < 2^e (p = 64 for the
//   extended type, 53 for double), the integer i is a multiple of 2^(e-p+1) and |r| < 2^(e+1)
//   when |value| >= 1/2 (e >= 0), so r fits in p bits; below 1/2, h rounds to at most 1/2 and
//   i is 0, so r is the value itself.
// - value = i + r with i whole, so the nearest whole number to value is i plus the nearest to r,
//   which for |r| < 1.5 is -1, 0 or 1; at r = +-1/2 the even one of i and i +- 1 is taken.
template <typename Real>
int round_half_even_small(Real value) {
  const int i = static_cast<int>(static_cast<double>(value));
  const Real r = value - Real(i);
  if (r == Real(0)) return i;  // a whole number, the common case: one test
  if (r > Real(0.5)) return i + 1;
  if (r < Real(-0.5)) return i - 1;
  if (r == Real(0.5)) return i + (i & 1);
  if (r == Real(-0.5)) return i - (i & 1);
  return i;
}

}  // namespace toerma
