#include "graphics/cpu_features.h"

namespace toerma {

#if defined(__x86_64__) && defined(__GNUC__)
// __builtin_cpu_init also where the library's own start-up has not run yet, as when a static
// object's constructor asks first.
bool cpu_has_avx2() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return has;
}
bool cpu_has_avx512bw() {
  static const bool has = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512bw") != 0;
  }();
  return has;
}
#else
bool cpu_has_avx2() {
  return false;
}
bool cpu_has_avx512bw() {
  return false;
}
#endif

}  // namespace toerma
