// Closed standard descriptors held by stand-ins that refuse their use.
#include "platform/posix/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace toerma {
namespace {

std::array<bool, 3> held{};

}  // namespace

void hold_standard_descriptors() {
  for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // A read of standard input fails as on a closed descriptor, and so does a write of the
    // others: the stand-in is open for the other direction only.
    const int flags = (fd == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_NOCTTY;
    const int stand_in = ::open("/dev/null", flags);
    if (stand_in < 0) continue;
    if (stand_in != fd) {
      // The lower ones are open by now, so the open gave this number; kept general all the same.
      const int placed = ::dup2(stand_in, fd);
      ::close(stand_in);
      if (placed != fd) continue;
    }
    held[static_cast<std::size_t>(fd)] = true;
  }
}

bool standard_descriptor_held(int fd) {
  return fd >= STDIN_FILENO && fd <= STDERR_FILENO && held[static_cast<std::size_t>(fd)];
}

}  // namespace toerma
