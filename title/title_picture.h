// The title picture: one fixed script of 53 drawing and text operations.
#pragma once

namespace toerma {

struct Machine;

void draw_title_picture(Machine& m);

}  // namespace toerma
