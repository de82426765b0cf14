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

}  // namespace toerma
