// Frames as PNG files. A frame is written at 2 bits per pixel, indexed: the palette index of a
// pixel is its colour number, and the four palette entries are the colours shown. The pHYs
// chunk gives 6 pixels per unit across and 5 down, so that a pixel is 1/6 wide and 1/5 tall:
// 5 wide to 6 tall, the proportion of a pixel of the original screen.
#include "platform/png/frame_png.h"

#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "platform/posix/output_file.h"

namespace toerma {
namespace {

// Turns a frame into an indexed PNG through libpng and reads such a file back into pixels and
// colours. Writing packs the pixels, gathers libpng's output in memory and gives the finished
// bytes to write_output_file; reading checks the signature and the shape before it decodes a
// pixel. An error inside libpng leaves its message in an ErrorSink and jumps back to the setjmp of
// write_png_bytes or read_png_stream, which frees the libpng structures and reports failure. The
// public functions own the vectors and the file, and turn that failure into the caller's error
// text.
constexpr int bits_per_pixel = 2;  // four colour numbers
constexpr png_uint_32 pixels_per_unit_x = 6;
constexpr png_uint_32 pixels_per_unit_y = 5;

// libpng reports errors through a longjmp; the message is kept here first.
struct ErrorSink {
  // An empty string means that no message was left; the callers then use a general text of their
  // own.
  char message[200] = {};
};

// libpng requires that an error handler does not return, hence the jump at its end. A text longer
// than 199 characters is cut.
void on_png_error(png_structp png, png_const_charp text) {
  auto* sink = static_cast<ErrorSink*>(png_get_error_ptr(png));
  if (sink) std::snprintf(sink->message, sizeof sink->message, "%s", text);
  png_longjmp(png, 1);
}
// Given so that warnings are dropped; without a handler libpng prints them to stderr.
void on_png_warning(png_structp, png_const_charp) {}

// unique_ptr does not call its deleter on a null pointer, so a failed fopen never reaches fclose.
struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

void set_error(std::string* error, const std::string& path, const std::string& why) {
  if (error) *error = path + ": " + why;
}

// libpng's output: the bytes of the file, gathered in memory.
void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  // The I/O pointer is the vector given to png_set_write_fn, which must outlive the writing.
  auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
  try {
    out->insert(out->end(), data, data + length);
  } catch (const std::bad_alloc&) {
    png_error(png, "out of memory");
  }
}
// A vector has nothing to flush. With no function given, libpng would use its own, which takes the
// I/O pointer for a FILE.
void flush_nothing(png_structp) {}

// The writing itself, apart from any object with a destructor, since libpng may longjmp out.
bool write_png_bytes(std::vector<std::uint8_t>& out, const FramePixels& frame,
                     const ShownColours& colours, ErrorSink& sink) {
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, &sink, on_png_error, on_png_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    // No setjmp has been made yet, so these early failures free what exists by hand.
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Rows packed four pixels to a byte, leftmost pixel in the high bits.
  static thread_local std::uint8_t packed[frame_height][frame_width / 4];
  // libpng is only lent these row pointers. The buffers are static to stay off the stack, and one
  // per thread so that two threads can write at once.
  static thread_local png_bytep rows[frame_height];
  for (int y = 0; y < frame_height; ++y) {
    // The buffer still holds the last frame written by this thread, and pixels are ORed in below.
    std::memset(packed[y], 0, sizeof packed[y]);
    for (int x = 0; x < frame_width; ++x) {
      const auto c =
          static_cast<std::uint8_t>(frame[static_cast<std::size_t>(y * frame_width + x)] & 3);
      // Pixel 5 with colour 3 goes to byte 1, shifted by 6 - 2 * 1 = 4, which sets 0x30.
      packed[y][x / 4] = static_cast<std::uint8_t>(packed[y][x / 4] | (c << (6 - 2 * (x % 4))));
    }
    rows[y] = packed[y];
  }
  png_color palette[4];
  for (std::size_t i = 0; i < 4; ++i) {
    palette[i] = {colours[i].r, colours[i].g, colours[i].b};
  }

  // An error in any libpng call below comes back here with a nonzero value. png and info are not
  // changed after this point, so both still hold what must be freed.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, append_bytes, flush_nothing);
  png_set_IHDR(png, info, frame_width, frame_height, bits_per_pixel, PNG_COLOR_TYPE_PALETTE,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, palette, 4);
  // With the unit unknown, only the ratio of the two numbers has a meaning.
  png_set_pHYs(png, info, pixels_per_unit_x, pixels_per_unit_y, PNG_RESOLUTION_UNKNOWN);
  png_set_rows(png, info, rows);
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// not_png also covers a failure to set up libpng; wrong_shape is a PNG that is not a frame, or a
// pixel without a palette entry.
enum class ReadResult { ok, not_png, wrong_shape };

ReadResult read_png_stream(std::FILE* in, PngFrame& out, ErrorSink& sink) {
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, &sink, on_png_error, on_png_warning);
  if (!png) return ReadResult::not_png;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return ReadResult::not_png;
  }
  static thread_local std::uint8_t row[frame_width];
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::not_png;
  }
  // libpng reads the signature itself, so the stream must stand at the start of the file.
  png_init_io(png, in);
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int colour_type = 0;
  int interlace = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &colour_type, &interlace, nullptr, nullptr);
  png_colorp palette = nullptr;
  int entries = 0;
  // Checked before anything is stored in out. The row buffer below relies on this width, and the
  // copy into colours on at most 4 entries.
  if (width != frame_width || height != frame_height || colour_type != PNG_COLOR_TYPE_PALETTE ||
      interlace != PNG_INTERLACE_NONE ||
      png_get_PLTE(png, info, &palette, &entries) != PNG_INFO_PLTE || entries < 1 || entries > 4) {
    png_destroy_read_struct(&png, &info, nullptr);
    return ReadResult::wrong_shape;
  }
  // With fewer than 4 entries the remaining colours keep the zeros of a new PngFrame.
  for (int i = 0; i < entries; ++i) {
    out.colours[static_cast<std::size_t>(i)] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  // Must come before png_read_update_info, which puts the change into effect; depths 1, 2 and 4
  // then read like depth 8.
  if (depth < 8) png_set_packing(png);  // one index per byte
  png_read_update_info(png, info);
  for (int y = 0; y < frame_height; ++y) {
    png_read_row(png, row, nullptr);
    for (int x = 0; x < frame_width; ++x) {
      // With 2 palette entries the valid indices are 0 and 1, so an index of 2 is refused and its
      // place reported.
      if (row[x] >= entries) {
        std::snprintf(sink.message, sizeof sink.message, "pixel (%d,%d) has index %d", x, y,
                      row[x]);
        png_destroy_read_struct(&png, &info, nullptr);
        return ReadResult::wrong_shape;
      }
      out.frame[static_cast<std::size_t>(y * frame_width + x)] = row[x];
    }
  }
  // Reads on to the end chunk, so damage after the pixels still makes the reading fail.
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return ReadResult::ok;
}

}  // namespace

bool write_frame_png(const std::string& path, const FramePixels& frame, const ShownColours& colours,
                     std::string* error) {
  // Owned here, outside the function that libpng may jump out of, so its destructor runs on
  // failure too.
  std::vector<std::uint8_t> png;
  ErrorSink sink;
  if (!write_png_bytes(png, frame, colours, sink)) {
    set_error(error, path, sink.message[0] ? sink.message : "cannot make the PNG");
    return false;
  }
  return write_output_file(path, png, error);
}

std::vector<std::uint8_t> frame_png_bytes(const FramePixels& frame, const ShownColours& colours) {
  std::vector<std::uint8_t> png;
  ErrorSink sink;
  // A failure may leave part of a file in the vector, so an empty one is returned in its place.
  if (!write_png_bytes(png, frame, colours, sink)) return {};
  return png;
}

std::optional<PngFrame> read_frame_png(const std::string& path, std::string* error) {
  File in(std::fopen(path.c_str(), "rb"));
  if (!in) {
    set_error(error, path, std::strerror(errno));
    return std::nullopt;
  }
  unsigned char signature[8] = {};
  // A file shorter than 8 bytes is refused here as well.
  if (std::fread(signature, 1, sizeof signature, in.get()) != sizeof signature ||
      png_sig_cmp(signature, 0, sizeof signature) != 0) {
    set_error(error, path, "not a PNG file");
    return std::nullopt;
  }
  std::rewind(in.get());
  PngFrame frame;
  ErrorSink sink;
  // On failure the frame may be partly filled; it is then dropped, not returned.
  switch (read_png_stream(in.get(), frame, sink)) {
    case ReadResult::ok:
      return frame;
    case ReadResult::not_png:
      set_error(error, path, sink.message[0] ? sink.message : "damaged PNG file");
      return std::nullopt;
    case ReadResult::wrong_shape:
      set_error(error, path,
                sink.message[0] ? sink.message
                                : "not a frame: a frame is 320x200, indexed, 1 to 4 colours");
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace toerma
