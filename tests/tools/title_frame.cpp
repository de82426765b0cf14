// Writes the title frame as the headless host shows it, with Q typed, as a binary PPM image on
// standard output: a reference for the checks that read the picture back from a display.
#include <cstdio>

#include "platform/headless/headless_host.h"
#include "services/machine.h"
#include "services/run_system.h"
#include "title/title_program.h"

int main() {
  using namespace toerma;
  HeadlessHost headless;
  headless.keyboard.type("q");
  Machine m(headless.host);
  run_system(m, std::make_shared<TitleProgram>());
  if (!headless.display.last_graphics_frame) {
    std::fputs("title_frame: the program did not show a frame\n", stderr);
    return 1;
  }
  std::printf("P6\n%d %d\n255\n", frame_width, frame_height);
  for (std::uint8_t c : *headless.display.last_graphics_frame) {
    const Rgb& rgb = headless.display.last_graphics_colours[c & 3];
    std::fputc(rgb.r, stdout);
    std::fputc(rgb.g, stdout);
    std::fputc(rgb.b, stdout);
  }
  return 0;
}
