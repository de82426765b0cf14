// The title picture's script as one table, and the loop that runs it. After every fill, line
// and circle the program checks for an arithmetic fault the operation left pending; draw
// strings and texts are not followed by that check.
#include "title/title_picture.h"

#include <array>
#include <string>
#include <utility>

#include "graphics/draw_string.h"
#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/text.h"
#include "services/machine.h"
#include "services/pacing.h"
#include "services/print.h"
#include "services/program_services.h"
#include "title/program_counters.h"

namespace toerma {
namespace {

using Kind = TitleOperation::Kind;

// The four draw-command strings, spaces and all, and the two long texts.
constexpr std::string_view first_square = "C3 B M 90,30 M180, 90 M110,170 M 20,110 M 90,30";
constexpr std::string_view second_square = "C3 B M 60,40 M170, 60 M140,160 M 30,140 M 60,40";
constexpr std::string_view third_square = "C2 B M120,35 M175,120 M 80,165 M 25, 80 M120,35";
constexpr std::string_view slanted_leg =
    "C2 B M138,72 M141,72 M146,82 M143,82 M138,72 BM144,81 P2,2";
constexpr std::string_view credit = "QMO * Quelmarath-Ostavin pr\x84sentiert:";
constexpr std::string_view prompt =
    "Bitte entsprechende Taste dr\x81"
    "cken ...";

using Counters = std::array<std::uint16_t, 3>;

struct At {
  std::int16_t x;
  std::int16_t y;
};

constexpr TitleOperation operation(Kind kind, std::uint8_t mask, std::array<std::int16_t, 4> at,
                                   std::int16_t colour, std::string_view text, Counters pc) {
  return {kind, mask, at, colour, 0, 0.0F, 0.0F, text, pc};
}

// One maker for each kind of operation the script uses; the counters are those of the calls in
// order (TitleOperation::pc).

// fill_area from the seed with a paint colour; the border is then the paint colour.
constexpr TitleOperation fill(At seed, std::int16_t paint, Counters pc) {
  return operation(Kind::fill, fill_mask::paint, {seed.x, seed.y}, paint, {}, pc);
}

// The same with a border colour of its own.
constexpr TitleOperation fill_to_border(At seed, std::int16_t paint, std::int16_t border,
                                        Counters pc) {
  TitleOperation op = fill(seed, paint, pc);
  op.mask |= fill_mask::border;
  op.border = border;
  return op;
}

// draw_line of an outlined box between two corners, in a colour.
constexpr TitleOperation box(At a, At b, std::int16_t colour, Counters pc) {
  constexpr std::uint8_t mask =
      line_mask::first_point | line_mask::colour | line_mask::outlined_box;
  return operation(Kind::line, mask, {a.x, a.y, b.x, b.y}, colour, {}, pc);
}

// The same filled: the program gives the fill bit beside the box bit.
constexpr TitleOperation filled_box(At a, At b, std::int16_t colour, Counters pc) {
  TitleOperation op = box(a, b, colour, pc);
  op.mask |= line_mask::filled_box;
  return op;
}

// draw_circle of a whole circle about the centre, in a colour.
constexpr TitleOperation circle(At centre, std::int16_t radius, std::int16_t colour, Counters pc) {
  return operation(Kind::circle, circle_mask::colour, {centre.x, centre.y, radius}, colour, {}, pc);
}

// The same as an arc from the start angle to the end angle, in radians.
constexpr TitleOperation arc(At centre, std::int16_t radius, std::int16_t colour, float start,
                             float end, Counters pc) {
  TitleOperation op = circle(centre, radius, colour, pc);
  op.mask |= circle_mask::start | circle_mask::end;
  op.start = start;
  op.end = end;
  return op;
}

// run_draw_string of a draw-command string.
constexpr TitleOperation draw(std::string_view commands, std::uint16_t pc) {
  return operation(Kind::draw_string, 0, {}, 0, commands, {pc});
}

// locate_text at the row and column, print_text of the text, print_newline.
constexpr TitleOperation text(std::int16_t row, std::int16_t column, std::string_view value,
                              Counters pc) {
  return operation(Kind::text, 0, {row, column}, 0, value, pc);
}

// The arc angles are the constants 1.57 and 4.71, not exact quarter turns.
// Texts in code page 437: 132 is a-umlaut, 153 O-umlaut, 129 u-umlaut.
// clang-format off
constexpr std::array<TitleOperation, 53> script = {{
    fill({0, 0}, 1, {31, 52}),                           // 1
    draw(first_square, 55),                              // 2
    fill_to_border({100, 100}, 3, 3, {61, 87}),          // 3
    draw(second_square, 90),                             // 4
    fill_to_border({100, 100}, 3, 3, {96, 122}),         // 5
    draw(third_square, 125),                             // 6
    fill_to_border({100, 100}, 2, 2, {131, 157}),        // 7
    box({39, 50}, {161, 150}, 0, {160, 197}),            // 8
    fill_to_border({100, 100}, 0, 0, {200, 226}),        // 9
    circle({100, 100}, 14, 1, {229, 261}),               // 10
    circle({100, 100}, 10, 1, {264, 296}),               // 11
    fill_to_border({100, 100}, 1, 1, {299, 325}),        // 12
    circle({105, 117}, 2, 1, {328, 360}),                // 13
    fill_to_border({105, 117}, 1, 1, {363, 389}),        // 14
    circle({125, 100}, 5, 1, {392, 424}),                // 15
    fill_to_border({125, 100}, 1, 1, {427, 453}),        // 16
    circle({150, 100}, 5, 1, {456, 488}),                // 17
    fill_to_border({150, 100}, 1, 1, {491, 517}),        // 18
    filled_box({125, 96}, {150, 104}, 1, {520, 557}),    // 19
    text(18, 6, "ZEFIRO-LUMENTAX", {560, 570, 577}),     // 20
    filled_box({50, 58}, {60, 82}, 2, {580, 617}),       // 21
    arc({60, 70}, 15, 2, -4.71F, -1.57F, {620, 663}),    // 22
    arc({60, 70}, 12, 2, -4.71F, -1.57F, {666, 709}),    // 23
    fill_to_border({73, 70}, 2, 2, {712, 738}),          // 24
    filled_box({85, 58}, {95, 82}, 2, {741, 778}),       // 25
    filled_box({96, 58}, {112, 61}, 2, {781, 818}),      // 26
    filled_box({96, 68}, {112, 71}, 2, {821, 858}),      // 27
    filled_box({96, 79}, {112, 82}, 2, {861, 898}),      // 28
    filled_box({125, 58}, {135, 82}, 2, {901, 938}),     // 29
    filled_box({136, 58}, {139, 60}, 2, {941, 978}),     // 30
    filled_box({136, 72}, {139, 74}, 2, {981, 1018}),    // 31
    arc({140, 66}, 10, 2, 4.71F, 1.57F, {1021, 1064}),   // 32
    arc({140, 66}, 7, 2, 4.71F, 1.57F, {1067, 1110}),    // 33
    fill_to_border({148, 66}, 2, 2, {1113, 1139}),       // 34
    circle({78, 80}, 2, 2, {1142, 1174}),                // 35
    fill_to_border({78, 80}, 2, 2, {1177, 1203}),        // 36
    circle({119, 80}, 2, 2, {1206, 1238}),               // 37
    fill_to_border({119, 80}, 2, 2, {1241, 1267}),       // 38
    circle({151, 80}, 2, 2, {1270, 1302}),               // 39
    fill_to_border({151, 80}, 2, 2, {1305, 1331}),       // 40
    draw(slanted_leg, 1334),                             // 41
    filled_box({8, 12}, {312, 26}, 0, {1340, 1377}),     // 42
    text(3, 3, credit, {1380, 1390, 1397}),              // 43
    filled_box({200, 40}, {300, 160}, 0, {1400, 1437}),  // 44
    text(7, 28, "T \x99 R M A", {1440, 1450, 1457}),     // 45
    text(8, 28, "=========", {1460, 1470, 1477}),        // 46
    text(10, 28, "Graphik:", {1480, 1490, 1497}),        // 47
    text(11, 28, "--------", {1500, 1510, 1517}),        // 48
    text(13, 28, "[C] = CGA", {1520, 1530, 1537}),       // 49
    text(15, 28, "[E] = EGA", {1540, 1550, 1557}),       // 50
    text(19, 28, "[Q] = DOS", {1560, 1570, 1577}),       // 51
    filled_box({8, 173}, {312, 187}, 0, {1580, 1617}),   // 52
    text(23, 3, prompt, {1620, 1630, 1637}),             // 53
}};
// clang-format on

constexpr std::size_t call_count(Kind kind) {
  return kind == Kind::draw_string ? 1 : kind == Kind::text ? 3 : 2;
}

// Every call has its own counter, in the order of the calls, after the screen set-up and
// before the menu.
constexpr bool counters_in_order() {
  std::uint16_t last = title_pc::clear_screen;
  for (const TitleOperation& op : script) {
    for (std::size_t i = 0; i < call_count(op.kind); ++i) {
      if (op.pc[i] <= last) return false;
      last = op.pc[i];
    }
  }
  return last < title_pc::assign_menu_value;
}
static_assert(script.front().pc[0] == title_pc::first_picture_operation);
static_assert(counters_in_order());

// The picture's texts and draw-command strings as text values, made once: the program's
// constants live for the whole run.
const TextValue& text_of(std::size_t number) {
  static const std::array<TextValue, script.size()> constants = [] {
    std::array<TextValue, script.size()> values;
    for (std::size_t i = 0; i < script.size(); ++i)
      values[i] = TextValue(std::string(script[i].text));
    return values;
  }();
  return constants[number];
}

}  // namespace

std::span<const TitleOperation> title_script() {
  return script;
}

namespace {

// One operation, compiled in place where its number is a constant.
[[gnu::always_inline]] inline void run_operation(Machine& m, std::size_t number) {
  const TitleOperation& op = script[number];
  ErrorState& e = m.errors;
  e.program_counter = op.pc[0];
  switch (op.kind) {
    case Kind::fill:
      fill_area(m, op.mask, {op.at[0], op.at[1]}, op.colour, op.border);
      break;
    case Kind::draw_string:
      run_draw_string(m, text_of(number));
      return;
    case Kind::line:
      // The script's points are whole numbers: taken as they are.
      draw_line(m, op.mask, {op.at[0], op.at[1]}, {op.at[2], op.at[3]}, op.colour, solid_line);
      break;
    case Kind::circle:
      // No aspect is given, so the mode's own applies.
      draw_circle(m, op.mask, {op.at[0], op.at[1]}, op.at[2], op.colour, op.start, op.end, 0.0F);
      break;
    case Kind::text:
      locate_text(m, op.at[0], op.at[1]);
      e.program_counter = op.pc[1];
      print_text(m, text_of(number));
      e.program_counter = op.pc[2];
      print_newline(m);
      return;
  }
  e.program_counter = op.pc[1];
  check_pending_error(m);
}

// The operations one after another, each with its number as a constant: each is then its calls
// with their arguments, without a look-up of its kind in the table.
template <std::size_t... number>
void run_script(Machine& m, std::index_sequence<number...>) {
  // An operation counts as a statement of the pace.
  ((run_operation(m, number), pace_statement(m)), ...);
}

}  // namespace

void run_title_operation(Machine& m, std::size_t number) {
  run_operation(m, number);
}

void draw_title_picture(Machine& m) {
  run_script(m, std::make_index_sequence<script.size()>());
}

}  // namespace toerma
