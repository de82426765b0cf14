// Layout of the picture in the terminal and the frame's cells, full or reduced.
#include "platform/terminal/cell_picture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace toerma {
namespace {

constexpr double screen_proportion = 4.0 / 3.0;  // width to height of the original screen

// One source pixel's share of a reduced pixel along one axis.
struct Share {
  int source;
  double weight;
};

// For each of `reduced` pixels along an axis of `source` pixels, the source pixels it covers and
// the fraction of it each one covers.
std::vector<std::vector<Share>> shares(int source, int reduced) {
  std::vector<std::vector<Share>> result(static_cast<std::size_t>(reduced));
  const double step = static_cast<double>(source) / reduced;
  for (int d = 0; d < reduced; ++d) {
    const double begin = d * step;
    const double end = (d + 1) * step;
    for (int s = static_cast<int>(begin); s < source && s < end; ++s) {
      const double overlap = std::min(end, s + 1.0) - std::max(begin, static_cast<double>(s));
      if (overlap > 0) result[static_cast<std::size_t>(d)].push_back({s, overlap / step});
    }
  }
  return result;
}

double linear_from_srgb(std::uint8_t v) {
  const double c = v / 255.0;
  return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

std::uint8_t srgb_from_linear(double l) {
  const double c = l <= 0.0031308 ? l * 12.92 : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
  return static_cast<std::uint8_t>(std::clamp(std::lround(c * 255.0), 0L, 255L));
}

using Linear = std::array<double, 3>;

CellGrid full_cells(const FramePixels& frame, const ShownColours& colours,
                    const ViewLayout& layout) {
  CellGrid cells;
  cells.reserve(static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows));
  for (int row = layout.first_row; row < layout.first_row + layout.rows; ++row) {
    const std::size_t upper = static_cast<std::size_t>(2 * row) * frame_width;
    const std::size_t lower = upper + frame_width;
    for (int column = layout.first_column; column < layout.first_column + layout.columns;
         ++column) {
      const std::size_t x = static_cast<std::size_t>(column);
      cells.push_back({colours[frame[upper + x]], colours[frame[lower + x]]});
    }
  }
  return cells;
}

CellGrid reduced_cells(const FramePixels& frame, const ShownColours& colours,
                       const ViewLayout& layout) {
  std::array<Linear, 4> linear{};
  for (std::size_t c = 0; c < 4; ++c) {
    linear[c] = {linear_from_srgb(colours[c].r), linear_from_srgb(colours[c].g),
                 linear_from_srgb(colours[c].b)};
  }
  const auto xs = shares(frame_width, layout.columns);
  const auto ys = shares(frame_height, 2 * layout.rows);

  auto pixel = [&](int py, int px) {
    std::array<double, 4> weight{};  // how much of the reduced pixel each colour number covers
    for (const Share& y : ys[static_cast<std::size_t>(py)]) {
      const std::size_t line = static_cast<std::size_t>(y.source) * frame_width;
      for (const Share& x : xs[static_cast<std::size_t>(px)]) {
        weight[frame[line + static_cast<std::size_t>(x.source)]] += x.weight * y.weight;
      }
    }
    double total = 0;
    Linear mixed{};
    for (std::size_t c = 0; c < 4; ++c) {
      total += weight[c];
      for (std::size_t k = 0; k < 3; ++k) mixed[k] += weight[c] * linear[c][k];
    }
    return Rgb{srgb_from_linear(mixed[0] / total), srgb_from_linear(mixed[1] / total),
               srgb_from_linear(mixed[2] / total)};
  };

  CellGrid cells;
  cells.reserve(static_cast<std::size_t>(layout.columns) * static_cast<std::size_t>(layout.rows));
  for (int row = 0; row < layout.rows; ++row) {
    for (int column = 0; column < layout.columns; ++column) {
      cells.push_back({pixel(2 * row, column), pixel(2 * row + 1, column)});
    }
  }
  return cells;
}

}  // namespace

ViewLayout choose_layout(const TerminalSize& size) {
  ViewLayout layout;
  if (size.columns >= full_view_columns && size.rows >= full_view_rows) {
    layout.full = true;
    layout.columns = full_view_columns;
    layout.rows = full_view_rows;
    layout.left = (size.columns - full_view_columns) / 2;
    layout.top = (size.rows - full_view_rows) / 2;
    return layout;
  }
  // The last row holds the hint; the picture gets the rest, never more than the full view.
  layout.hint_row = size.rows - 1;
  if (size.columns >= full_view_columns - crop_columns_at_most &&
      size.rows - 1 >= full_view_rows - crop_rows_at_most) {
    // Nearly the full view: every pixel sharp, the edges cut evenly, rather than all of it soft.
    layout.full = layout.cropped = true;
    layout.columns = std::min(size.columns, full_view_columns);
    layout.rows = std::min(size.rows - 1, full_view_rows);
    layout.first_column = (full_view_columns - layout.columns) / 2;
    layout.first_row = (full_view_rows - layout.rows) / 2;
    layout.left = (size.columns - layout.columns) / 2;
    layout.top = (size.rows - 1 - layout.rows) / 2;
    return layout;
  }
  const int room_rows = std::min(size.rows - 1, full_view_rows);
  const int room_columns = std::min(size.columns, full_view_columns);
  // A picture of r rows is r * cell_aspect * 4/3 columns wide.
  const double columns_per_row = std::clamp(size.cell_aspect, 0.5, 8.0) * screen_proportion;
  int rows = std::min(room_rows, static_cast<int>(room_columns / columns_per_row));
  int columns = std::min(room_columns, static_cast<int>(std::lround(rows * columns_per_row)));
  if (rows <= 0 || columns <= 0) rows = columns = 0;
  layout.rows = rows;
  layout.columns = columns;
  layout.left = (size.columns - columns) / 2;
  layout.top = (size.rows - 1 - rows) / 2;
  return layout;
}

std::string view_hint(const ViewLayout& layout, int columns, long process_id, HintKeys keys_said) {
  const bool menu = keys_said == HintKeys::menu;
  const std::string keys = menu ? "C = CGA, E = EGA, Q = end." : "Keys go to the program.";
  const std::string view = layout.cropped ? "Cropped: all of it needs 320x100 cells."
                                          : "Reduced view: the full one needs 320x100 cells.";
  const std::string id = std::to_string(process_id);
  const std::string ending = "To end a program that reads no keys: kill " + id;
  // The longest that fits; the keys always come first, and in 80 columns all three parts fit
  // in their short forms.
  const std::string forms[] = {
      keys + " " + view + "  " + ending + " or close the terminal.",
      keys + " " + view + "  " + ending,
      keys + " Full view: 320x100 cells. No keys read? kill " + id,
      keys + " " + view,
      menu ? "C=CGA E=EGA Q=end; full view 320x100" : "keys to program; full view 320x100",
  };
  const auto width = static_cast<std::size_t>(std::max(columns, 0));
  for (const std::string& hint : forms) {
    if (hint.size() <= width) return hint;
  }
  return forms[std::size(forms) - 1].substr(0, width);
}

CellGrid render_cells(const FramePixels& frame, const ShownColours& colours,
                      const ViewLayout& layout) {
  if (layout.full) return full_cells(frame, colours, layout);
  if (layout.columns <= 0 || layout.rows <= 0) return {};
  return reduced_cells(frame, colours, layout);
}

}  // namespace toerma
