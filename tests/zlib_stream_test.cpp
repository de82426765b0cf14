// The zlib streams of the frames against those of the zlib library itself at its default
// settings: byte for byte, on the golden frames and on data that takes each kind of block.
#include "platform/png/zlib_stream.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/png/frame_png.h"

namespace toerma {
namespace {

// Compresses the same bytes with zlib_stream and with zlib's compress2 and requires equal output.
// This is stricter than a round trip: a stream that unpacks correctly but picks other matches or
// blocks fails. library_stream makes the reference, and frame_rows packs a decoded frame into the
// input for the golden frames.
std::vector<std::uint8_t> library_stream(const std::vector<std::uint8_t>& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::vector<std::uint8_t> out(size);
  // size goes in as the room in out and comes back as the stream's length, hence the resize.
  // ASSERT_EQ cannot be used in a function that returns a value.
  EXPECT_EQ(compress2(out.data(), &size, data.data(), static_cast<uLong>(data.size()),
                      Z_DEFAULT_COMPRESSION),
            Z_OK);
  out.resize(size);
  return out;
}

// A frame's rows as a PNG holds them: a filter byte, then four pixels a byte.
std::vector<std::uint8_t> frame_rows(const FramePixels& frame) {
  std::vector<std::uint8_t> rows;
  for (int y = 0; y < frame_height; ++y) {
    rows.push_back(0);
    for (int x = 0; x < frame_width; x += 4) {
      std::uint8_t b = 0;
      for (int k = 0; k < 4; ++k) {
        // The first pixel ends up in the top two bits: pixels 1, 2, 3, 0 give 01 10 11 00, or 108.
        b = static_cast<std::uint8_t>(b << 2 | (frame[y * frame_width + x + k] & 3));
      }
      rows.push_back(b);
    }
  }
  return rows;
}

TEST(ZlibStream, TheGoldenFramesAsTheLibraryCompressesThem) {
  int frames = 0;
  for (const auto& entry : std::filesystem::directory_iterator(TOERMA_SOURCE_DIR "/tests/golden")) {
    if (entry.path().extension() != ".png") continue;
    const auto png = read_frame_png(entry.path().string());
    ASSERT_TRUE(png) << entry.path();
    const std::vector<std::uint8_t> rows = frame_rows(png->frame);
    EXPECT_EQ(zlib_stream(rows), library_stream(rows)) << entry.path();
    ++frames;
  }
  // Without this, a folder with no PNG files would pass with nothing compared.
  EXPECT_GT(frames, 0);
}

TEST(ZlibStream, EveryKindOfBlock) {
  // The fixed seed repeats the same data at each run, so a failure can be reproduced.
  std::mt19937 random(1987);
  const auto bytes = [&](std::size_t n, int alphabet) {
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(random() % alphabet);
    return v;
  };
  std::vector<std::uint8_t> runs;
  // Runs of 0 to 599 equal bytes; one longer than 258, deflate's longest match, needs several
  // matches. The last run may take the size past 20000.
  while (runs.size() < 20000)
    runs.insert(runs.end(), random() % 600, static_cast<std::uint8_t>(random() % 3));
  std::vector<std::uint8_t> text;
  const std::string words[] = {"the ", "title ", "picture ", "menu ", "key ", "circle ", "fill "};
  while (text.size() < 30000)
    for (char c : words[random() % 7]) text.push_back(static_cast<std::uint8_t>(c));
  const struct {
    const char* what;
    std::vector<std::uint8_t> data;
  } cases[] = {
      {"nothing", {}},
      {"one byte", {7}},
      {"two bytes", {7, 7}},
      {"a short text, fixed codes",
       {'t', 'o', 'e', 'r', 'm', 'a', ' ', 't', 'o', 'e', 'r', 'm', 'a'}},
      {"random bytes, stored", bytes(zlib_stream_largest_input, 256)},
      {"four values: more symbols than one block holds", bytes(zlib_stream_largest_input, 4)},
      {"two values", bytes(5000, 2)},
      {"long runs, matches of 258", runs},
      {"words, long chains and lazy matches", text},
      {"zeros", std::vector<std::uint8_t>(zlib_stream_largest_input, 0)},
  };
  for (const auto& c : cases) EXPECT_EQ(zlib_stream(c.data), library_stream(c.data)) << c.what;
  // One byte over the limit gives an empty result, which cannot be mistaken for a stream: even
  // empty input compresses to some bytes.
  EXPECT_TRUE(zlib_stream(std::vector<std::uint8_t>(zlib_stream_largest_input + 1)).empty());
}

}  // namespace
}  // namespace toerma
