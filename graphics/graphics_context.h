// What every graphics service works on: the screen model, the pen of draw-command strings and
// the program variables those strings reach, the display and speaker it draws and beeps on,
// and the error state where arithmetic faults of a drawing call are recorded.
#pragma once

#include "base/error_state.h"
#include "graphics/angle_trig.h"
#include "graphics/draw_state.h"
#include "graphics/draw_variables.h"
#include "graphics/screen_state.h"
#include "platform/devices/display.h"
#include "platform/devices/sound.h"

namespace toerma {

struct GraphicsContext {
  GraphicsContext(Display& d, Sound& s) : display(d), sound(s) {}
  GraphicsContext(const GraphicsContext&) = delete;
  GraphicsContext& operator=(const GraphicsContext&) = delete;

  Display& display;
  Sound& sound;
  ScreenState screen;
  DrawState draw;
  DrawVariables draw_variables;  // program variables that draw-command strings reach
  // The running program's error state: graphics records faults in it, program services report
  // and clear them.
  ErrorState errors;
  AngleTrig arc_trig;  // the cosine and sine of the last arc ends' angles (circle.cpp)
};

}  // namespace toerma
