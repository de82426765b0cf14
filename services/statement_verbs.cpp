// The table of statement verbs. Each drawing, text and program verb calls the service of the
// same name with exactly the arguments written and the mask as written; reals go to a service
// that takes a 32-bit real as the nearest 32-bit value.
#include "services/statement_verbs.h"

#include <algorithm>
#include <array>
#include <optional>
#include <utility>

#include "graphics/draw_string.h"
#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/screen.h"
#include "graphics/text.h"
#include "services/machine.h"
#include "services/print.h"
#include "services/program_services.h"
#include "services/statement_parser.h"
#include "services/statement_program.h"
#include "services/statement_trace.h"
#include "services/text_services.h"

namespace toerma {
namespace {

// The integer in this slot, or nothing for one left out.
OptionalArg given(const Statement& s, std::size_t i) {
  // Keeps an argument left out distinct from a written 0, which the service receives as a value.
  if (!s.integers[i]) return std::nullopt;
  // The cast keeps the low 16 bits, so 40000 would arrive as -25536.
  return static_cast<std::int16_t>(*s.integers[i]);
}
// For the figure verbs, where the mask sent along tells whether the argument was written; the 0
// used for an empty slot only fills the parameter.
std::int16_t integer(const Statement& s, std::size_t i) {
  return static_cast<std::int16_t>(s.integers[i].value_or(0));
}
// Returns a reference to the run's own slot, so assigning through it changes what later statements
// see. Only for verbs whose form sets s.variable: its initial -1 would index far outside the
// vector.
TextValue& variable(const Statement& s, StatementRun& run) {
  return run.variables[static_cast<std::size_t>(s.variable)];
}

// What follows the mask of each figure verb, in the order written, by the mask bits of the
// figure services.
constexpr MaskedArgument line_arguments[] = {
    {line_mask::first_point, "x1", MaskedArgument::real, 0},
    {line_mask::first_point, "y1", MaskedArgument::real, 1},
    {0, "x2", MaskedArgument::real, 2},
    {0, "y2", MaskedArgument::real, 3},
    {line_mask::colour, "colour", MaskedArgument::integer, 0},
    {line_mask::style, "style", MaskedArgument::style, 1},
};
// The last number is a slot in Statement::reals or Statement::integers, depending on the kind, so
// colour and x both have slot 0 without clashing. Rows stand in written order: colour comes
// between radius and start, although start takes the next real slot, 3. The call in the verb table
// reads the same slots, so change both together.
constexpr MaskedArgument circle_arguments[] = {
    {0, "x", MaskedArgument::real, 0},
    {0, "y", MaskedArgument::real, 1},
    {0, "radius", MaskedArgument::real, 2},
    {circle_mask::colour, "colour", MaskedArgument::integer, 0},
    {circle_mask::start, "start", MaskedArgument::real, 3},
    {circle_mask::end, "end", MaskedArgument::real, 4},
    {circle_mask::aspect, "aspect", MaskedArgument::real, 5},
};
// Paint and border use integer slots 0 and 1, the order in which the fill_area call passes them.
constexpr MaskedArgument fill_arguments[] = {
    {0, "x", MaskedArgument::real, 0},
    {0, "y", MaskedArgument::real, 1},
    {fill_mask::paint, "paint", MaskedArgument::integer, 0},
    {fill_mask::border, "border", MaskedArgument::integer, 1},
};

// What each bit means, highest first; a bit not listed means nothing to the verb.
constexpr MaskBit line_bits[] = {
    {line_mask::first_point, "x1 y1 are written: the first point",
     "the first point is the graphics cursor"},
    {line_mask::first_relative, "the first point is relative to the graphics cursor",
     "the first point is absolute"},
    {line_mask::second_relative,
     "the second point is relative to the graphics cursor, which by then holds the first point",
     "the second point is absolute"},
    {line_mask::colour, "a colour is written", "colour 3"},
    {line_mask::outlined_box, "an outlined box with the two points as opposite corners",
     "no outlined box"},
    {line_mask::filled_box, "a filled box; wins over 04", "no filled box"},
    {line_mask::style, "a style is written: a 16-bit dash pattern", "solid"},
};
// Each row gives the bit, then its meaning when set, then its meaning when clear. The relative bit
// has no argument of its own; it only changes how x and y are taken.
constexpr MaskBit circle_bits[] = {
    {circle_mask::centre_relative, "the centre is relative to the graphics cursor",
     "the centre is absolute"},
    {circle_mask::colour, "a colour is written", "colour 3"},
    {circle_mask::start, "a start angle is written (radians)", "no start angle"},
    {circle_mask::end, "an end angle is written (radians)", "no end angle"},
    {circle_mask::aspect, "an aspect is written", "the mode's aspect, 0.8333333"},
};
constexpr MaskBit fill_bits[] = {
    {fill_mask::relative, "the seed point is relative to the graphics cursor",
     "the seed point is absolute"},
    {fill_mask::paint, "a paint colour is written", "the default colour, 3"},
    {fill_mask::border, "a border colour is written", "the border is the paint colour"},
};

// A name's position is also its slot in Statement::integers, which has four places, so this list
// is as long as one can be without enlarging that array.
constexpr const char* mode_integers[] = {"mode", "colour switch", "active page", "visual page"};
constexpr const char* colour_integers[] = {"background", "palette", "third argument"};
constexpr const char* locate_integers[] = {"row", "column"};

// These forms need no further data, so verbs with the same argument shape share one constant.
constexpr VerbForm nothing{ArgumentForm::nothing};
constexpr VerbForm one_string{ArgumentForm::one_string};
constexpr VerbForm variable_and_value{ArgumentForm::variable_and_value};
constexpr VerbForm variable_and_count{ArgumentForm::variable_and_count};
constexpr VerbForm one_variable{ArgumentForm::one_variable};
constexpr VerbForm variable_string_label{ArgumentForm::variable_string_label};
constexpr VerbForm one_label{ArgumentForm::one_label};

// The form keeps only a view of the names, so they must outlive the table; the arrays above do,
// being constants at namespace scope.
constexpr VerbForm optional_integers(std::span<const char* const> names) {
  return {.form = ArgumentForm::optional_integers, .integers = names};
}
// Pairs the arguments with the bit descriptions of the same verb. Both are held as views, under
// the same lifetime rule as optional_integers().
constexpr VerbForm masked(std::span<const MaskedArgument> arguments,
                          std::span<const MaskBit> bits) {
  return {.form = ArgumentForm::masked, .masked = arguments, .bits = bits};
}

using St = const Statement&;
using Run = StatementRun&;

// Each row joins a name, the form that tells the reader how to fill a Statement, and the call that
// hands it to the service. The call must use only the slots its form fills. Statements hold
// pointers to these rows, which never move.
constexpr std::array verbs = {
    StatementVerb{"set_screen_mode", optional_integers(mode_integers),
                  [](St s, Run r) {
                    // All four slots go through given(), so the service can tell which arguments
                    // were left out.
                    set_screen_mode(r.m, given(s, 0), given(s, 1), given(s, 2), given(s, 3));
                  }},
    StatementVerb{"set_colours", optional_integers(colour_integers),
                  [](St s, Run r) { set_colours(r.m, given(s, 0), given(s, 1), given(s, 2)); }},
    StatementVerb{"clear_screen", nothing, [](St, Run r) { clear_screen(r.m); }},
    StatementVerb{"draw_line", masked(line_arguments, line_bits),
                  [](St s, Run r) {
                    // Only the first point is narrowed to 32 bits; the second stays at 64. The
                    // style skips integer(), which would first make it signed: 0xF0F0 would pass
                    // through -3856.
                    draw_line(r.m, s.mask, nearest_float(s.reals[0]), nearest_float(s.reals[1]),
                              s.reals[2], s.reals[3], integer(s, 0),
                              static_cast<LineStyle>(s.integers[1].value_or(0)));
                  }},
    StatementVerb{"draw_circle", masked(circle_arguments, circle_bits),
                  [](St s, Run r) {
                    // Centre and radius keep their 64-bit values, while the angles and the aspect
                    // are narrowed. Angles or an aspect not written arrive as 0, with their mask
                    // bits telling the service so.
                    draw_circle(r.m, s.mask, s.reals[0], s.reals[1], s.reals[2], integer(s, 0),
                                nearest_float(s.reals[3]), nearest_float(s.reals[4]),
                                nearest_float(s.reals[5]));
                  }},
    StatementVerb{"fill_area", masked(fill_arguments, fill_bits),
                  [](St s, Run r) {
                    // A border not written arrives as 0, which is also what a written 0 gives;
                    // only the mask tells them apart.
                    fill_area(r.m, s.mask, s.reals[0], s.reals[1], integer(s, 0), integer(s, 1));
                  }},
    StatementVerb{"run_draw_string", one_string, [](St s, Run r) { run_draw_string(r.m, s.text); }},
    StatementVerb{"locate_text", optional_integers(locate_integers),
                  [](St s, Run r) { locate_text(r.m, given(s, 0), given(s, 1)); }},
    StatementVerb{"print_text", one_string, [](St s, Run r) { print_text(r.m, s.text); }},
    StatementVerb{"print_newline", nothing, [](St, Run r) { print_newline(r.m); }},
    StatementVerb{"check_pending_error", nothing, [](St, Run r) { check_pending_error(r.m); }},
    StatementVerb{"assign_text", variable_and_value,
                  [](St s, Run r) {
                    // Variable indexes start at 0, so the initial -1 means the value was written
                    // as a string and is in s.text.
                    if (s.source_variable >= 0) {
                      assign_text(r.m, variable(s, r),
                                  r.variables[static_cast<std::size_t>(s.source_variable)]);
                    } else {
                      assign_text(r.m, variable(s, r), s.text);
                    }
                  }},
    StatementVerb{"read_keys", variable_and_count,
                  [](St s, Run r) {
                    TextValue keys = read_keys(r.m, integer(s, 0));
                    // The trace must get the keys before the next line moves them into the
                    // variable. It adds them to this statement's entry, which is still open.
                    if (r.m.trace) r.m.trace->keys_read(keys);
                    assign_text(r.m, variable(s, r), std::move(keys));
                  }},
    StatementVerb{"to_upper_case", one_variable,
                  [](St s, Run r) {
                    // The result is built in full from the variable before being assigned back to
                    // it.
                    TextValue upper = to_upper_case(r.m, variable(s, r));
                    assign_text(r.m, variable(s, r), std::move(upper));
                  }},
    StatementVerb{"jump_if_equal", variable_string_label,
                  [](St s, Run r) {
                    // The interpreter has already advanced next past this statement, so texts that
                    // differ simply go on with the following one. On a match the target replaces
                    // it; a target equal to the number of statements ends the run.
                    if (compare_text(variable(s, r), s.text) == 0) r.next = s.target;
                  }},
    StatementVerb{"jump", one_label, [](St s, Run r) { r.next = s.target; }},
    StatementVerb{"run_program", one_string, [](St s, Run r) { run_program(r.m, s.text); }},
    StatementVerb{"end_program", nothing, [](St, Run r) { end_program(r.m); }},
};

}  // namespace

// The view stays valid for the whole program and follows the order of the table.
std::span<const StatementVerb> statement_verbs() {
  return verbs;
}

// The match is exact, including case, so "Jump" does not find "jump". The result points into the
// table itself, so a Statement can keep it; null makes the statement reader report an unknown
// verb.
const StatementVerb* find_verb(std::string_view name) {
  const auto* found = std::find_if(verbs.begin(), verbs.end(),
                                   [&](const StatementVerb& v) { return v.name == name; });
  return found == verbs.end() ? nullptr : found;
}

}  // namespace toerma
