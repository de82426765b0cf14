// Reading a pixel scale from the command line.
#include <charconv>

#include "platform/recording/gif_recording.h"

namespace toerma {

// Splits at the first x and needs a whole number from 1 to largest_pixel_scale on both sides;
// anything else gives nothing.
std::optional<PixelScale> parse_pixel_scale(std::string_view text) {
  const auto x = text.find('x');
  if (x == std::string_view::npos) return std::nullopt;
  PixelScale scale;
  const auto number = [](std::string_view part, int& out) {
    const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), out);
    // from_chars stops without an error at the first non-digit, so comparing end refuses the "2x1"
    // left of "3x2x1".
    return error == std::errc{} && end == part.data() + part.size() && !part.empty() && out >= 1 &&
           out <= largest_pixel_scale;
  };
  if (!number(text.substr(0, x), scale.across) || !number(text.substr(x + 1), scale.down)) {
    return std::nullopt;
  }
  return scale;
}

}  // namespace toerma
