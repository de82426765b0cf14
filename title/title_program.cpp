// The main sequence of the title program: screen set-up, the picture, the menu that waits for
// C, E or Q (in either case), and the launch of the chosen program file or the end.
#include "title/title_program.h"

#include <memory>

#include "graphics/screen.h"
#include "services/machine.h"
#include "services/program_services.h"
#include "services/text_services.h"
#include "title/program_counters.h"
#include "title/title_picture.h"

namespace toerma {
namespace {

const TextValue menu_start{std::string("X")};
const TextValue letter_c{std::string("C")};
const TextValue letter_e{std::string("E")};
const TextValue letter_q{std::string("Q")};
const TextValue cga_file{std::string("TOERMA.CGA")};
const TextValue ega_file{std::string("TOERMA.EGA")};

// The program's steps up to its menu: begin_program, the screen set-up and the picture.
void draw_title_screen(Machine& m) {
  ErrorState& e = m.errors;
  e.program_counter = title_pc::begin_program;
  begin_program(m);

  e.program_counter = title_pc::set_screen_mode;
  set_screen_mode(m, 1);
  e.program_counter = title_pc::set_colours;
  set_colours(m, 0, 1);
  e.program_counter = title_pc::clear_screen;
  clear_screen(m);

  draw_title_picture(m);
}

}  // namespace

void TitleProgram::run(Machine& m) {
  ErrorState& e = m.errors;
  key_choice_ = TextValue();
  draw_title_screen(m);

  e.program_counter = title_pc::assign_menu_value;
  assign_text(m, key_choice_, menu_start);
  for (;;) {
    e.program_counter = title_pc::compare_c;
    if (compare_text(key_choice_, letter_c) == 0) break;
    e.program_counter = title_pc::compare_e;
    if (compare_text(key_choice_, letter_e) == 0) break;
    e.program_counter = title_pc::compare_q;
    if (compare_text(key_choice_, letter_q) == 0) break;
    e.program_counter = title_pc::read_keys;
    TextValue key = read_keys(m, 1);
    e.program_counter = title_pc::assign_key;
    assign_text(m, key_choice_, std::move(key));
    e.program_counter = title_pc::to_upper_case;
    TextValue upper = to_upper_case(m, key_choice_);
    e.program_counter = title_pc::assign_upper;
    assign_text(m, key_choice_, std::move(upper));
  }

  e.program_counter = title_pc::test_c;
  if (compare_text(key_choice_, letter_c) == 0) {
    e.program_counter = title_pc::run_cga;
    run_program(m, cga_file);
  }
  e.program_counter = title_pc::test_e;
  if (compare_text(key_choice_, letter_e) == 0) {
    e.program_counter = title_pc::run_ega;
    run_program(m, ega_file);
  }
  e.program_counter = title_pc::end_program;
  end_program(m);
}

void TitleThenProgram::run(Machine& m) {
  draw_title_screen(m);
  throw ProgramReplaced{next_};
}

}  // namespace toerma
