// Placeholder until the picture's script is built.
#include "title/title_picture.h"

namespace toerma {

void draw_title_picture(Machine&) {}

}  // namespace toerma
