// Loaded before the C library (LD_PRELOAD) by the checks of a new file's permissions: every
// fchmod fails, so that a file keeps the permissions it was made with.
#include <sys/types.h>

#include <cerrno>

extern "C" int fchmod(int, mode_t) {
  errno = EPERM;
  return -1;
}
