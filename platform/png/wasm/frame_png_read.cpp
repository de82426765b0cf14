// Reading frame PNG files under Node.js: any PNG of the frames' shape with unfiltered rows, as
// both writers make, inflated by Node's own zlib.
#include <emscripten.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/png/frame_png.h"
#include "platform/png/wasm/png_format.h"

namespace toerma {
namespace {

using namespace png_format;

// Node's zlib inflating: the result goes into a buffer of the module's heap that the caller
// frees; its size is returned (-1 when the data cannot be inflated).
EM_JS(int, node_inflate, (const std::uint8_t* data, int size, std::uint8_t** out), {
  const zlib = require('zlib');
  let result;
  try {
    // The view shares the module's memory; inflateSync makes its result in a buffer of its own.
    const input = HEAPU8.subarray(data, data + size);
    result = zlib.inflateSync(input);
  } catch (e) {
    // Returns before out is written, so the caller's pointer stays null and nothing needs freeing.
    return -1;
  }
  const p = _malloc(Math.max(result.length, 1));
  HEAPU8.set(result, p);
  HEAPU32[out >> 2] = p;
  return result.length;
});

// Owns the heap buffer only long enough to copy it. An empty result alone does not mean failure;
// ok tells.
std::vector<std::uint8_t> inflate(const std::vector<std::uint8_t>& in, bool& ok) {
  std::uint8_t* p = nullptr;
  const int n = node_inflate(in.data(), static_cast<int>(in.size()), &p);
  ok = n >= 0;
  if (!ok) return {};
  std::vector<std::uint8_t> out(p, p + n);
  std::free(p);
  return out;
}

// Reads the big-endian numbers of PNG: 00 00 00 C8 gives 200.
std::uint32_t get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Closes the file on each way out of the reader, including the early error returns.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Does nothing when the caller passed no place for a message.
void set_error(std::string* error, const std::string& path, const std::string& why) {
  if (error) *error = path + ": " + why;
}

}  // namespace

std::optional<PngFrame> read_frame_png(const std::string& path, std::string* error) {
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    set_error(error, path, std::strerror(errno));
    return std::nullopt;
  }
  std::vector<std::uint8_t> file;
  std::uint8_t buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
    // The whole file is kept in memory, since the walk below points into it.
    file.insert(file.end(), buffer, buffer + n);
  }
  // The size is compared first, so that equal does not read past a short file.
  if (file.size() < signature.size() ||
      !std::equal(signature.begin(), signature.end(), file.begin())) {
    set_error(error, path, "not a PNG file");
    return std::nullopt;
  }
  const std::string not_frame = "not a frame: a frame is 320x200, indexed, 1 to 4 colours";
  PngFrame out;
  std::vector<std::uint8_t> compressed;
  int entries = 0;
  bool header_seen = false;
  // Starts just after the signature and goes on while a chunk without data, 12 bytes, would still
  // fit.
  for (std::size_t at = signature.size(); at + 12 <= file.size();) {
    const std::uint32_t length = get32(&file[at]);
    // Compared by subtraction, so a huge length cannot overflow a sum. Leaving the loop is not yet
    // an error; the checks after it decide.
    if (length > file.size() - at - 12) break;
    const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* data = &file[at + 8];
    // The checksum covers type and data, length + 4 bytes, and is stored right after them.
    if (crc32(&file[at + 4], length + 4) ^ 0xFFFFFFFFU ^ get32(data + length)) {
      set_error(error, path, "damaged PNG file");
      return std::nullopt;
    }
    if (type == "IHDR") {
      // The length test guards the reads of the later bytes. Type 3 is indexed colour, and a
      // nonzero last byte would mean interlaced rows.
      if (length != 13 || get32(data) != frame_width || get32(data + 4) != frame_height ||
          data[9] != 3 || data[12] != 0 || (data[8] != 2 && data[8] != 8)) {
        set_error(error, path, not_frame);
        return std::nullopt;
      }
      if (data[8] != 2) {
        set_error(error, path, "only frames of 2 bits per pixel are read here");
        return std::nullopt;
      }
      header_seen = true;
    } else if (type == "PLTE") {
      // An empty palette is refused as well as one of more than 4 colours.
      entries = static_cast<int>(length / 3);
      if (entries < 1 || entries > 4) {
        set_error(error, path, not_frame);
        return std::nullopt;
      }
      for (int i = 0; i < entries; ++i) {
        out.colours[static_cast<std::size_t>(i)] = {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
      }
    } else if (type == "IDAT") {
      // One zlib stream may be spread over several chunks, which are joined in file order.
      compressed.insert(compressed.end(), data, data + length);
    } else if (type == "IEND") {
      break;
    }
    // Steps over length, type, data and checksum: a palette of 4 colours moves on by 12 + 12 = 24.
    at += 12 + length;
  }
  bool ok = false;
  const std::vector<std::uint8_t> rows = inflate(compressed, ok);
  // A file cut off early ends here too, with a part missing, a failed inflation or too few bytes.
  if (!header_seen || entries == 0 || !ok || rows.size() != image_bytes) {
    set_error(error, path, ok ? not_frame : "damaged PNG file");
    return std::nullopt;
  }
  for (int y = 0; y < frame_height; ++y) {
    const std::uint8_t* row = &rows[static_cast<std::size_t>(y) * row_bytes];
    // A nonzero filter byte means the row holds differences, which the unpacking below does not
    // undo.
    if (row[0] != 0) {
      set_error(error, path, "only unfiltered rows are read here");
      return std::nullopt;
    }
    for (int x = 0; x < frame_width; ++x) {
      // For pixel 9 this is row[3] shifted down by 4, the second pixel from the left in its byte.
      const int c = (row[1 + x / 4] >> (6 - 2 * (x % 4))) & 3;
      // Refuses an index with no colour in the palette, which can happen with fewer than 4
      // entries.
      if (c >= entries) {
        set_error(error, path,
                  "pixel (" + std::to_string(x) + "," + std::to_string(y) + ") has index " +
                      std::to_string(c));
        return std::nullopt;
      }
      out.frame[static_cast<std::size_t>(y * frame_width + x)] = static_cast<std::uint8_t>(c);
    }
  }
  return out;
}

}  // namespace toerma
