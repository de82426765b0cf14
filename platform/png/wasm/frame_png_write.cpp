// Frames as PNG files under Node.js and in the browser, where libpng is not at hand: the same
// bytes as the native writer, chunk for chunk (IHDR, PLTE, pHYs, IDAT, IEND), the rows
// compressed by pako's deflate, a port of zlib's, with the settings libpng gives zlib.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/png/frame_png.h"
#include "platform/png/wasm/png_format.h"
#include "platform/posix/output_file.h"

namespace toerma {
namespace {

using namespace png_format;

// pako's deflate (platform/png/wasm/pako_pre.js) at zlib's default settings, as libpng sets
// them for these images: level 6, a 32 KiB window, memory level 8, the default strategy. The
// stream waits in the module until deflated_take copies it out; its size is returned, -1 when
// it cannot be made.
EM_JS(int, deflated_size, (const std::uint8_t* data, int size), {
  try {
    Module.toermaDeflated = toermaPako.deflate(HEAPU8.subarray(data, data + size),
                                               {level : 6, windowBits : 15, memLevel : 8});
  } catch (e) {
    Module.toermaDeflated = null;
    return -1;
  }
  return Module.toermaDeflated.length;
});
EM_JS(void, deflated_take, (std::uint8_t * out), {
  HEAPU8.set(Module.toermaDeflated, out);
  Module.toermaDeflated = null;
});

std::vector<std::uint8_t> deflate(const std::vector<std::uint8_t>& data) {
  const int size = deflated_size(data.data(), static_cast<int>(data.size()));
  if (size < 0) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
  deflated_take(out.data());
  return out;
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               const std::vector<std::uint8_t>& data) {
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFU);
}

// The stream's header as libpng leaves it: for a small image the window claimed is the
// smallest that holds it (a window of 16 KiB for the 16,200 bytes of a frame), with the check
// bits made anew. The compressed data stays as it is.
void claim_smallest_window(std::vector<std::uint8_t>& stream, std::size_t data_size) {
  if (stream.size() < 2 || data_size > 16384) return;
  unsigned info = stream[0] >> 4;
  unsigned half_window = 1U << (info + 7);
  if (data_size > half_window) return;
  do {
    half_window >>= 1;
    --info;
  } while (info > 0 && data_size <= half_window);
  const unsigned cmf = (stream[0] & 0x0FU) | (info << 4);
  unsigned flags = stream[1] & 0xE0U;
  flags += 0x1F - ((cmf << 8) + flags) % 0x1F;
  stream[0] = static_cast<std::uint8_t>(cmf);
  stream[1] = static_cast<std::uint8_t>(flags);
}

void set_error(std::string* error, const std::string& path, const std::string& why) {
  if (error) *error = path + ": " + why;
}

}  // namespace

std::vector<std::uint8_t> frame_png_bytes(const FramePixels& frame, const ShownColours& colours) {
  std::vector<std::uint8_t> rows(image_bytes, 0);
  for (int y = 0; y < frame_height; ++y) {
    std::uint8_t* row = &rows[static_cast<std::size_t>(y) * row_bytes + 1];
    for (int x = 0; x < frame_width; ++x) {
      const auto c =
          static_cast<std::uint8_t>(frame[static_cast<std::size_t>(y * frame_width + x)] & 3);
      row[x / 4] = static_cast<std::uint8_t>(row[x / 4] | (c << (6 - 2 * (x % 4))));
    }
  }
  std::vector<std::uint8_t> deflated = deflate(rows);
  if (deflated.empty()) return {};
  claim_smallest_window(deflated, rows.size());
  std::vector<std::uint8_t> file(signature.begin(), signature.end());
  std::vector<std::uint8_t> header;
  put32(header, frame_width);
  put32(header, frame_height);
  header.insert(header.end(),
                {2, 3, 0, 0, 0});  // 2 bits, indexed, deflate, no filter, no interlace
  put_chunk(file, "IHDR", header);
  std::vector<std::uint8_t> palette;
  for (const Rgb& c : colours) palette.insert(palette.end(), {c.r, c.g, c.b});
  put_chunk(file, "PLTE", palette);
  std::vector<std::uint8_t> phys;
  put32(phys, 6);  // pixels per unit across
  put32(phys, 5);  // and down: a pixel 5 wide to 6 tall
  phys.push_back(0);
  put_chunk(file, "pHYs", phys);
  // libpng writes the stream in chunks of its 8 KiB buffer.
  constexpr std::size_t idat_size = 8192;
  for (std::size_t at = 0; at < deflated.size(); at += idat_size) {
    const auto from = deflated.begin() + static_cast<std::ptrdiff_t>(at);
    put_chunk(
        file, "IDAT",
        {from, from + static_cast<std::ptrdiff_t>(std::min(idat_size, deflated.size() - at))});
  }
  put_chunk(file, "IEND", {});
  return file;
}

bool write_frame_png(const std::string& path, const FramePixels& frame, const ShownColours& colours,
                     std::string* error) {
  const std::vector<std::uint8_t> png = frame_png_bytes(frame, colours);
  if (png.empty()) {
    set_error(error, path, "cannot make the PNG");
    return false;
  }
  return write_output_file(path, png, error);
}

}  // namespace toerma
