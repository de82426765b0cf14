// A 32-bit real that an extended computation gives, taken from the same computation in 64-bit
// reals wherever that provably gives the same float, and from the extended one elsewhere.
#pragma once

#include <cfloat>
#include <cmath>

namespace toerma {

// The reasoning below needs each operation on doubles rounded once, to 53 bits.
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double");

// The float nearest to the extended result E of a computation, ties to even, where approx is
// the same computation on doubles and the caller shows |approx - E| <= 2^-51 |approx|
// (exact() forms E on integers, and is only called where approx cannot decide).
//
// Why the fast answer is the same: margin = |approx| 2^-50 is exact wherever low can be a
// normal float (a power-of-two scaling of a double above 2^-127), and each of low and high is
// rounded once, by at most 2^-53 of itself, so low <= approx (1 - 2^-51) <= E <= approx (1 + 2^-51)
// <= high for a positive approx (the mirror image for a negative one). Rounding to the nearest
// float never decreases, so when low and high round to the same float, so does every value between
// them, E among them: the float of approx is the float of E. When low and high round apart, a
// rounding boundary (a half between two floats) lies within the margin, and E decides.
// A zero approx means a zero E (every caller's values are far above the least double), of the
// same sign, as both follow the same sign rules for zeros. Subnormal and infinite floats are
// left to E, so that nothing here depends on the float format's edges.
template <typename Exact>
float nearest_float(double approx, Exact exact) {
  if (approx == 0.0) return static_cast<float>(approx);
  const double margin = std::fabs(approx) * 0x1p-50;
  const float low = static_cast<float>(approx - margin);
  const float high = static_cast<float>(approx + margin);
  if (low == high && std::isnormal(low)) return low;
  return exact().to_float();
}

}  // namespace toerma
