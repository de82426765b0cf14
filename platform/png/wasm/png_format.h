// The PNG format of the frames, as the native writer makes it: 2 bits per pixel, indexed, rows
// unfiltered, the file signature and the chunks' checksum.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/devices/display.h"

namespace toerma::png_format {

inline constexpr std::size_t row_bytes = 1 + frame_width / 4;  // a filter byte, four pixels a byte
inline constexpr std::size_t image_bytes = row_bytes * frame_height;
inline constexpr std::array<std::uint8_t, 8> signature = {137, 80, 78, 71, 13, 10, 26, 10};

// The CRC-32 of PNG chunks, continued from crc (without the final inversion).
inline std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xFFFFFFFFU) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
  }
  return crc;
}

}  // namespace toerma::png_format
