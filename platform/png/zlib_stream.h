// A zlib stream made the way the zlib library of the native build makes it at its default
// settings (level 6, a 32 KiB window, 8 of 9 for memory): the same matches, the same blocks and
// codes, so the same bytes. The page's PNG files and those of the tools under Node.js come out
// byte for byte as the native ones, with no zlib at hand.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace toerma {

// The largest input: more would slide the window, which is not built.
inline constexpr std::size_t zlib_stream_largest_input = 32768 - 262;

// The zlib stream of the data; empty for more than zlib_stream_largest_input bytes.
std::vector<std::uint8_t> zlib_stream(std::span<const std::uint8_t> data);

}  // namespace toerma
