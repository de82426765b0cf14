// The extensions beyond the baseline x86-64 that every build targets which the processor has:
// the forms of a few loops are compiled for them function by function (target attributes) and
// taken only where these say so. Elsewhere, and in builds for other processors, both are false.
#pragma once

namespace toerma {

bool cpu_has_avx2();
bool cpu_has_avx512bw();

}  // namespace toerma
