// Frames written as PNG files and read back: colour numbers, shown colours, the pixel
// proportion chunk, and files that are not frames.
#include "platform/png/frame_png.h"

#include <gtest/gtest.h>
#include <png.h>

#include <fstream>
#include <iterator>

#include "support/program_files.h"

namespace toerma {
namespace {

using testing::TempDir;

// Stream buffer iterators take the raw bytes with no whitespace skipped, so positions in the
// string are positions in the file. A path that cannot be opened gives an empty string, not an
// error.
std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// PNG stores its numbers high byte first: the bytes 00 00 01 40 give 320. The cast to an unsigned
// byte keeps a char of 0x80 or more from being sign-extended over the bytes already gathered. The
// caller must know that at + 3 lies inside the string.
std::uint32_t big_endian(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<std::uint8_t>(s[at + i]);
  return v;
}

TEST(FramePng, RoundTripsEveryColourNumberAtEveryPlaceInAByte) {
  FramePixels frame{};
  // Seven is 3 modulo 4, so a row runs 0, 3, 2, 1 and repeats. Adding the row number shifts that
  // by one on each line; without it a given place in a packed byte would hold the same colour
  // number on every row.
  for (std::size_t i = 0; i < frame.size(); ++i)
    frame[i] = static_cast<std::uint8_t>((i * 7 + i / 320) % 4);
  // The last entry has three different small components, so swapped channels or rounded values
  // would show.
  const ShownColours colours = {{{0, 0, 0}, {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0xAA}, {1, 2, 3}}};
  TempDir dir;
  const std::string path = (dir.path() / "f.png").string();
  std::string error;
  ASSERT_TRUE(write_frame_png(path, frame, colours, &error)) << error;
  const auto back = read_frame_png(path, &error);
  ASSERT_TRUE(back) << error;
  EXPECT_EQ(back->colours, colours);
  for (std::size_t i = 0; i < frame.size(); ++i) {
    ASSERT_EQ(back->frame[i], frame[i]) << "first mismatch at x " << i % 320 << " y " << i / 320;
  }
}

TEST(FramePng, IsIndexedAtTwoBitsWithFourEntriesAndPixelsFiveWideToSixTall) {
  TempDir dir;
  const std::string path = (dir.path() / "f.png").string();
  ASSERT_TRUE(write_frame_png(path, FramePixels{}, ShownColours{}));
  const std::string png = file_bytes(path);
  // IHDR: width, height, bit depth, colour type 3 (palette).
  ASSERT_EQ(png.substr(12, 4), "IHDR");
  // An 8-byte signature, a 4-byte length and the 4-byte name come first, so the header's data
  // starts at byte 16.
  EXPECT_EQ(big_endian(png, 16), 320U);
  EXPECT_EQ(big_endian(png, 20), 200U);
  EXPECT_EQ(png[24], 2);
  EXPECT_EQ(png[25], 3);
  const auto plte = png.find("PLTE");
  ASSERT_NE(plte, std::string::npos);
  // A chunk's length stands in the four bytes before its name and counts its data alone.
  EXPECT_EQ(big_endian(png, plte - 4), 12U) << "four entries of three bytes";
  // pHYs: pixels per unit across, then down, then unit 0 (a proportion only). Six across and
  // five down make a pixel 1/6 wide and 1/5 tall.
  const auto phys = png.find("pHYs");
  ASSERT_NE(phys, std::string::npos);
  EXPECT_EQ(big_endian(png, phys + 4), 6U);
  EXPECT_EQ(big_endian(png, phys + 8), 5U);
  EXPECT_EQ(png[phys + 12], 0);
}

TEST(FramePng, RefusesFilesThatAreNotFramesWithAMessage) {
  TempDir dir;
  const std::string text = (dir.path() / "text.png").string();
  // The unnamed stream is closed at the end of the statement, so the text is on disk before the
  // reader opens it.
  std::ofstream(text) << "hello";
  const std::string truncated = (dir.path() / "cut.png").string();
  ASSERT_TRUE(write_frame_png(truncated, FramePixels{}, ShownColours{}));
  // The bytes must be read before the next stream opens the same path, as that empties it. The
  // half written back still starts with the PNG signature, so the refusal has to come from what
  // follows it.
  const std::string whole = file_bytes(truncated);
  std::ofstream(truncated, std::ios::binary) << whole.substr(0, whole.size() / 2);
  // A well-formed PNG of another shape: 2x2 grey.
  const std::string grey = (dir.path() / "grey.png").string();
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = 2;
  image.height = 2;
  image.format = PNG_FORMAT_GRAY;
  const std::uint8_t pixels[4] = {0, 1, 2, 3};
  ASSERT_TRUE(png_image_write_to_file(&image, grey.c_str(), 0, pixels, 0, nullptr));
  for (const std::string& path : {text, truncated, grey, (dir.path() / "missing.png").string()}) {
    std::string error;
    EXPECT_FALSE(read_frame_png(path, &error)) << path;
    // The message has to name the file, for the missing one as well as for those with wrong
    // contents.
    EXPECT_NE(error.find(path), std::string::npos) << error;
  }
  std::string error;
  // The directory "no" was not created, so the file cannot be opened for writing.
  EXPECT_FALSE(write_frame_png((dir.path() / "no" / "such.png").string(), FramePixels{},
                               ShownColours{}, &error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace toerma
