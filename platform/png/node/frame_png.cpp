// Frames as PNG files under Node.js, where libpng is not at hand: the same chunks as the native
// writer (IHDR, PLTE, pHYs, IDAT, IEND; rows unfiltered, 2 bits per pixel), compressed by Node's
// own zlib. The compressed bytes may differ from libpng's, the pixels, palette and proportion
// never do. Reading takes any PNG of that shape with unfiltered rows, as both writers make.
#include "platform/png/frame_png.h"

#include <emscripten.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/posix/output_file.h"

namespace toerma {
namespace {

// Builds and parses the PNG file by hand and leaves only the compression to Node's zlib. Writing
// packs the pixels into rows, deflates them in one call and wraps the result and the header data
// in checksummed chunks. Reading loads the whole file, walks its chunks collecting palette and
// compressed data, and only after the walk inflates and unpacks the pixels. Failures travel as an
// empty vector or an ok flag up to the public functions, which word the message.
constexpr std::size_t row_bytes = 1 + frame_width / 4;  // a filter byte, four pixels a byte
constexpr std::size_t image_bytes = row_bytes * frame_height;
constexpr std::array<std::uint8_t, 8> signature = {137, 80, 78, 71, 13, 10, 26, 10};

// zlib through Node.js: the result goes into a buffer of the module's heap that the caller
// frees; its size is returned (-1 when the data cannot be inflated).
EM_JS(int, node_zlib, (int inflate, const std::uint8_t* data, int size, std::uint8_t** out), {
  const zlib = require('zlib');
  let result;
  try {
    // A view of the module's heap, not a copy, so zlib reads the caller's bytes in place.
    const input = HEAPU8.subarray(data, data + size);
    result = inflate ? zlib.inflateSync(input) : zlib.deflateSync(input, {level : 9});
  } catch (e) {
    // The out pointer is not written on this path, so the caller has nothing to free.
    return -1;
  }
  const p = _malloc(Math.max(result.length, 1));
  HEAPU8.set(result, p);
  HEAPU32[out >> 2] = p;
  return result.length;
});

// On failure ok is false and the result empty. On success the bytes are copied into a vector and
// the heap buffer is freed here.
std::vector<std::uint8_t> zlib_call(bool inflate, const std::vector<std::uint8_t>& in, bool& ok) {
  std::uint8_t* p = nullptr;
  const int n = node_zlib(inflate ? 1 : 0, in.data(), static_cast<int>(in.size()), &p);
  ok = n >= 0;
  if (!ok) return {};
  std::vector<std::uint8_t> out(p, p + n);
  std::free(p);
  return out;
}

// Works bit by bit with no table. The final inversion is left to the callers, so that a sum can be
// continued; for the type IEND with no data the inverted result is 0xAE426082.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0xFFFFFFFFU) {
  for (std::size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    for (int k = 0; k < 8; ++k) crc = (crc & 1) ? 0xEDB88320U ^ (crc >> 1) : crc >> 1;
  }
  return crc;
}

// Highest byte first, as PNG stores its numbers: 320 becomes 00 00 01 40.
void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Each byte is widened before its shift, since a byte promoted to int could overflow when shifted
// by 24.
std::uint32_t get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

void put_chunk(std::vector<std::uint8_t>& out, std::string_view type,
               const std::vector<std::uint8_t>& data) {
  // The length counts the data alone, without type or checksum.
  put32(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The checksum runs from the type to the end of the data and leaves out the length, hence the
  // start taken after it.
  put32(out, crc32(out.data() + start, out.size() - start) ^ 0xFFFFFFFFU);
}

// Called only for a file that was opened, since unique_ptr skips a null pointer.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Callers may pass a null error when they want no message.
void set_error(std::string* error, const std::string& path, const std::string& why) {
  if (error) *error = path + ": " + why;
}

}  // namespace

std::vector<std::uint8_t> frame_png_bytes(const FramePixels& frame, const ShownColours& colours) {
  // 81 bytes for each of 200 rows, 16,200 in all. The zero that stays at the start of each row is
  // the filter type for an unfiltered row.
  std::vector<std::uint8_t> rows(image_bytes, 0);
  for (int y = 0; y < frame_height; ++y) {
    // Points past the filter byte, so that x / 4 indexes pixel bytes alone.
    std::uint8_t* row = &rows[static_cast<std::size_t>(y) * row_bytes + 1];
    for (int x = 0; x < frame_width; ++x) {
      const auto c =
          static_cast<std::uint8_t>(frame[static_cast<std::size_t>(y * frame_width + x)] & 3);
      // The leftmost pixel takes the high bits: pixel 7 goes to byte 1 with shift 0, pixel 4 to
      // the same byte with shift 6.
      row[x / 4] = static_cast<std::uint8_t>(row[x / 4] | (c << (6 - 2 * (x % 4))));
    }
  }
  bool ok = false;
  const std::vector<std::uint8_t> deflated = zlib_call(false, rows, ok);
  if (!ok) return {};
  std::vector<std::uint8_t> file(signature.begin(), signature.end());
  std::vector<std::uint8_t> header;
  put32(header, frame_width);
  put32(header, frame_height);
  header.insert(header.end(),
                {2, 3, 0, 0, 0});  // 2 bits, indexed, deflate, no filter, no interlace
  // The order matters to PNG readers: the header first, palette and proportion before the image
  // data, the end chunk last.
  put_chunk(file, "IHDR", header);
  std::vector<std::uint8_t> palette;
  for (const Rgb& c : colours) palette.insert(palette.end(), {c.r, c.g, c.b});
  put_chunk(file, "PLTE", palette);
  std::vector<std::uint8_t> phys;
  put32(phys, 6);  // pixels per unit across
  put32(phys, 5);  // and down: a pixel 5 wide to 6 tall
  // Unit 0 is unknown, so the two numbers give a ratio and no physical size.
  phys.push_back(0);
  put_chunk(file, "pHYs", phys);
  put_chunk(file, "IDAT", deflated);
  put_chunk(file, "IEND", {});
  return file;
}

bool write_frame_png(const std::string& path, const FramePixels& frame, const ShownColours& colours,
                     std::string* error) {
  const std::vector<std::uint8_t> png = frame_png_bytes(frame, colours);
  // A finished file always has at least its signature, so empty can only mean failure.
  if (png.empty()) {
    set_error(error, path, "cannot make the PNG");
    return false;
  }
  return write_output_file(path, png, error);
}

std::optional<PngFrame> read_frame_png(const std::string& path, std::string* error) {
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    set_error(error, path, std::strerror(errno));
    return std::nullopt;
  }
  std::vector<std::uint8_t> file;
  std::uint8_t buffer[4096];
  // Stops at the first read that gives nothing, which is the end of the file or a read error.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
    file.insert(file.end(), buffer, buffer + n);
  }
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
  // The smallest chunk takes 12 bytes: length, type and checksum of 4 each, with no data.
  for (std::size_t at = signature.size(); at + 12 <= file.size();) {
    const std::uint32_t length = get32(&file[at]);
    // The loop condition keeps the subtraction from wrapping. A chunk that runs past the file ends
    // the walk, and the checks after the loop decide on what was gathered.
    if (length > file.size() - at - 12) break;
    const std::string_view type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const std::uint8_t* data = &file[at + 8];
    // The XOR of computed and stored checksum is zero only when they are equal.
    if (crc32(&file[at + 4], length + 4) ^ 0xFFFFFFFFU ^ get32(data + length)) {
      set_error(error, path, "damaged PNG file");
      return std::nullopt;
    }
    if (type == "IHDR") {
      // The length is tested first, so the bytes up to data[12] are there to read. Depth 8 passes
      // this test only to get its own message below.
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
      // Three bytes to an entry. The limit of 4 keeps the copy below inside colours.
      entries = static_cast<int>(length / 3);
      if (entries < 1 || entries > 4) {
        set_error(error, path, not_frame);
        return std::nullopt;
      }
      for (int i = 0; i < entries; ++i) {
        out.colours[static_cast<std::size_t>(i)] = {data[3 * i], data[3 * i + 1], data[3 * i + 2]};
      }
    } else if (type == "IDAT") {
      // The IDAT chunks hold one zlib stream cut at arbitrary points, so they are joined before
      // inflating.
      compressed.insert(compressed.end(), data, data + length);
    } else if (type == "IEND") {
      break;
    }
    // Other chunks, such as pHYs, are passed over once their checksum holds. After IHDR at 8 the
    // next chunk is at 8 + 12 + 13 = 33.
    at += 12 + length;
  }
  bool ok = false;
  const std::vector<std::uint8_t> rows = zlib_call(true, compressed, ok);
  // The exact size is required because the loops below index every row without further checks.
  if (!header_seen || entries == 0 || !ok || rows.size() != image_bytes) {
    set_error(error, path, ok ? not_frame : "damaged PNG file");
    return std::nullopt;
  }
  for (int y = 0; y < frame_height; ++y) {
    const std::uint8_t* row = &rows[static_cast<std::size_t>(y) * row_bytes];
    if (row[0] != 0) {
      set_error(error, path, "only unfiltered rows are read here");
      return std::nullopt;
    }
    for (int x = 0; x < frame_width; ++x) {
      // Undoes the packing, past the filter byte: pixel 6 is in row[2], shifted down by 2.
      const int c = (row[1 + x / 4] >> (6 - 2 * (x % 4))) & 3;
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
