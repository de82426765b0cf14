// Pixel lists for comparing drawings: the set pixels of a frame, and lists of expected points,
// both written as "(x,y)" in reading order (top row first, left to right), so that a mismatch
// prints whole.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "graphics/screen_state.h"

namespace toerma::testing {

using PixelList = std::vector<std::pair<int, int>>;  // (x, y)

inline ScreenPoint pt(int x, int y) {
  return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// The points in reading order, each once.
inline std::string pixel_text(PixelList points) {
  std::sort(points.begin(), points.end(), [](const auto& a, const auto& b) {
    return std::pair(a.second, a.first) < std::pair(b.second, b.first);
  });
  points.erase(std::unique(points.begin(), points.end()), points.end());
  std::string text;
  for (const auto& [x, y] : points) {
    if (!text.empty()) text += ' ';
    text += '(' + std::to_string(x) + ',' + std::to_string(y) + ')';
  }
  return text;
}

// The points of row y in each run of columns from..to (both included): a dashed row.
inline PixelList row_runs(int y, std::initializer_list<std::pair<int, int>> runs) {
  PixelList points;
  for (const auto& [from, to] : runs) {
    for (int x = from; x <= to; ++x) points.emplace_back(x, y);
  }
  return points;
}

// The pixels of the frame whose colour is not 0.
inline PixelList set_pixels(const ScreenState& s) {
  PixelList points;
  for (int y = 0; y < frame_height; ++y) {
    for (int x = 0; x < frame_width; ++x) {
      if (s.frame[static_cast<std::size_t>(y * frame_width + x)] != 0) points.emplace_back(x, y);
    }
  }
  return points;
}

inline std::string set_pixel_text(const ScreenState& s) {
  return pixel_text(set_pixels(s));
}

}  // namespace toerma::testing
