// Loaded before the C library (LD_PRELOAD) by the checks of a disk that fails to keep what was
// written: every fsync and fdatasync fails as a failing disk makes them fail.
#include <cerrno>

extern "C" int fsync(int) {
  errno = EIO;
  return -1;
}

extern "C" int fdatasync(int) {
  errno = EIO;
  return -1;
}
