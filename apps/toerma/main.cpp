// toerma: the title program on this machine's screen and keyboard. Reads no command line.
#include <cstdio>

#include "platform/headless/headless_host.h"
#include "services/machine.h"
#include "title/title_program.h"

int main() {
  std::fputs("toerma: no display is available to show the title picture on\n", stderr);
  return 1;
}
