// The extensions beyond the baseline x86-64 that every build targets which the processor has:
// the forms of a few loops are compiled for them function by function (target attributes) and
// taken only where these say so. Elsewhere, and in builds for other processors, both are false.
// Each is asked of the processor once.
#pragma once

// Whether this build compiles those forms at all (x86-64 with GCC's target attributes, and the
// runs in groups of 16 rather than plain loops); with it, <immintrin.h> is included.
#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__) && !defined(TOERMA_PLAIN_RUNS)
#define TOERMA_WIDE_FORMS 1
#include <immintrin.h>
#else
#define TOERMA_WIDE_FORMS 0
#endif

namespace toerma {

bool cpu_has_avx2();
bool cpu_has_avx512bw();

}  // namespace toerma
