// The title picture's script as one table, and the loop that runs it. After every fill, line
// and circle the program checks for an arithmetic fault the operation left pending; draw
// strings and texts are not followed by that check.
#include "title/title_picture.h"

#include <array>
#include <string>

#include "graphics/draw_string.h"
#include "graphics/figures.h"
#include "graphics/fill.h"
#include "graphics/text.h"
#include "services/machine.h"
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

// Columns: kind, mask, points (or row and column), colour, border, start, end, text, counters.
// Fill masks: 02 seed and paint (the border is then the paint colour), 03 with a border.
// Line masks: 4C outlined box, 4E filled box. Circle masks: 08 full, 0E arc with both angles.
// The arc angles are the constants 1.57 and 4.71, not exact quarter turns.
// Texts in code page 437: 132 is a-umlaut, 153 O-umlaut, 129 u-umlaut.
// clang-format off
constexpr std::array<TitleOperation, 53> script = {{
    {Kind::fill, 0x02, {0, 0}, 1, 0, 0, 0, {}, {31, 52}},  // 1
    {Kind::draw_string, 0, {}, 0, 0, 0, 0, first_square, {55}},  // 2
    {Kind::fill, 0x03, {100, 100}, 3, 3, 0, 0, {}, {61, 87}},  // 3
    {Kind::draw_string, 0, {}, 0, 0, 0, 0, second_square, {90}},  // 4
    {Kind::fill, 0x03, {100, 100}, 3, 3, 0, 0, {}, {96, 122}},  // 5
    {Kind::draw_string, 0, {}, 0, 0, 0, 0, third_square, {125}},  // 6
    {Kind::fill, 0x03, {100, 100}, 2, 2, 0, 0, {}, {131, 157}},  // 7
    {Kind::line, 0x4C, {39, 50, 161, 150}, 0, 0, 0, 0, {}, {160, 197}},  // 8
    {Kind::fill, 0x03, {100, 100}, 0, 0, 0, 0, {}, {200, 226}},  // 9
    {Kind::circle, 0x08, {100, 100, 14}, 1, 0, 0, 0, {}, {229, 261}},  // 10
    {Kind::circle, 0x08, {100, 100, 10}, 1, 0, 0, 0, {}, {264, 296}},  // 11
    {Kind::fill, 0x03, {100, 100}, 1, 1, 0, 0, {}, {299, 325}},  // 12
    {Kind::circle, 0x08, {105, 117, 2}, 1, 0, 0, 0, {}, {328, 360}},  // 13
    {Kind::fill, 0x03, {105, 117}, 1, 1, 0, 0, {}, {363, 389}},  // 14
    {Kind::circle, 0x08, {125, 100, 5}, 1, 0, 0, 0, {}, {392, 424}},  // 15
    {Kind::fill, 0x03, {125, 100}, 1, 1, 0, 0, {}, {427, 453}},  // 16
    {Kind::circle, 0x08, {150, 100, 5}, 1, 0, 0, 0, {}, {456, 488}},  // 17
    {Kind::fill, 0x03, {150, 100}, 1, 1, 0, 0, {}, {491, 517}},  // 18
    {Kind::line, 0x4E, {125, 96, 150, 104}, 1, 0, 0, 0, {}, {520, 557}},  // 19
    {Kind::text, 0, {18, 6}, 0, 0, 0, 0, "ZEFIRO-LUMENTAX", {560, 570, 577}},  // 20
    {Kind::line, 0x4E, {50, 58, 60, 82}, 2, 0, 0, 0, {}, {580, 617}},  // 21
    {Kind::circle, 0x0E, {60, 70, 15}, 2, 0, -4.71F, -1.57F, {}, {620, 663}},  // 22
    {Kind::circle, 0x0E, {60, 70, 12}, 2, 0, -4.71F, -1.57F, {}, {666, 709}},  // 23
    {Kind::fill, 0x03, {73, 70}, 2, 2, 0, 0, {}, {712, 738}},  // 24
    {Kind::line, 0x4E, {85, 58, 95, 82}, 2, 0, 0, 0, {}, {741, 778}},  // 25
    {Kind::line, 0x4E, {96, 58, 112, 61}, 2, 0, 0, 0, {}, {781, 818}},  // 26
    {Kind::line, 0x4E, {96, 68, 112, 71}, 2, 0, 0, 0, {}, {821, 858}},  // 27
    {Kind::line, 0x4E, {96, 79, 112, 82}, 2, 0, 0, 0, {}, {861, 898}},  // 28
    {Kind::line, 0x4E, {125, 58, 135, 82}, 2, 0, 0, 0, {}, {901, 938}},  // 29
    {Kind::line, 0x4E, {136, 58, 139, 60}, 2, 0, 0, 0, {}, {941, 978}},  // 30
    {Kind::line, 0x4E, {136, 72, 139, 74}, 2, 0, 0, 0, {}, {981, 1018}},  // 31
    {Kind::circle, 0x0E, {140, 66, 10}, 2, 0, 4.71F, 1.57F, {}, {1021, 1064}},  // 32
    {Kind::circle, 0x0E, {140, 66, 7}, 2, 0, 4.71F, 1.57F, {}, {1067, 1110}},  // 33
    {Kind::fill, 0x03, {148, 66}, 2, 2, 0, 0, {}, {1113, 1139}},  // 34
    {Kind::circle, 0x08, {78, 80, 2}, 2, 0, 0, 0, {}, {1142, 1174}},  // 35
    {Kind::fill, 0x03, {78, 80}, 2, 2, 0, 0, {}, {1177, 1203}},  // 36
    {Kind::circle, 0x08, {119, 80, 2}, 2, 0, 0, 0, {}, {1206, 1238}},  // 37
    {Kind::fill, 0x03, {119, 80}, 2, 2, 0, 0, {}, {1241, 1267}},  // 38
    {Kind::circle, 0x08, {151, 80, 2}, 2, 0, 0, 0, {}, {1270, 1302}},  // 39
    {Kind::fill, 0x03, {151, 80}, 2, 2, 0, 0, {}, {1305, 1331}},  // 40
    {Kind::draw_string, 0, {}, 0, 0, 0, 0, slanted_leg, {1334}},  // 41
    {Kind::line, 0x4E, {8, 12, 312, 26}, 0, 0, 0, 0, {}, {1340, 1377}},  // 42
    {Kind::text, 0, {3, 3}, 0, 0, 0, 0, credit, {1380, 1390, 1397}},  // 43
    {Kind::line, 0x4E, {200, 40, 300, 160}, 0, 0, 0, 0, {}, {1400, 1437}},  // 44
    {Kind::text, 0, {7, 28}, 0, 0, 0, 0, "T \x99 R M A", {1440, 1450, 1457}},  // 45
    {Kind::text, 0, {8, 28}, 0, 0, 0, 0, "=========", {1460, 1470, 1477}},  // 46
    {Kind::text, 0, {10, 28}, 0, 0, 0, 0, "Graphik:", {1480, 1490, 1497}},  // 47
    {Kind::text, 0, {11, 28}, 0, 0, 0, 0, "--------", {1500, 1510, 1517}},  // 48
    {Kind::text, 0, {13, 28}, 0, 0, 0, 0, "[C] = CGA", {1520, 1530, 1537}},  // 49
    {Kind::text, 0, {15, 28}, 0, 0, 0, 0, "[E] = EGA", {1540, 1550, 1557}},  // 50
    {Kind::text, 0, {19, 28}, 0, 0, 0, 0, "[Q] = DOS", {1560, 1570, 1577}},  // 51
    {Kind::line, 0x4E, {8, 173, 312, 187}, 0, 0, 0, 0, {}, {1580, 1617}},  // 52
    {Kind::text, 0, {23, 3}, 0, 0, 0, 0, prompt, {1620, 1630, 1637}},  // 53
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

void run_title_operation(Machine& m, std::size_t number) {
  const TitleOperation& op = script[number];
  ErrorState& e = m.errors;
  e.program_counter = op.pc[0];
  switch (op.kind) {
    case Kind::fill:
      fill_area(m, op.mask, op.at[0], op.at[1], op.colour, op.border);
      break;
    case Kind::draw_string:
      run_draw_string(m, text_of(number));
      return;
    case Kind::line:
      draw_line(m, op.mask, op.at[0], op.at[1], op.at[2], op.at[3], op.colour, solid_line);
      break;
    case Kind::circle:
      // No aspect is given, so the mode's own applies.
      draw_circle(m, op.mask, op.at[0], op.at[1], op.at[2], op.colour, op.start, op.end, 0.0F);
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

void draw_title_picture(Machine& m) {
  for (std::size_t number = 0; number < script.size(); ++number) run_title_operation(m, number);
}

}  // namespace toerma
