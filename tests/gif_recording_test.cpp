// The recording's GIF file, read back with giflib's decoder: every frame composed as a viewer
// composes it is the frame given, through its colours, scaled; the durations are the frames';
// and the scale option's text.
#include "platform/recording/gif_recording.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace toerma {
namespace {

struct Picture {
  int width = 0, height = 0;
  std::vector<Rgb> pixels;
  std::int64_t duration = 0;
};

struct Source {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at = 0;
};
int read_bytes(GifFileType* gif, GifByteType* out, int length) {
  auto* s = static_cast<Source*>(gif->UserData);
  const auto n = std::min<std::size_t>(static_cast<std::size_t>(length), s->bytes->size() - s->at);
  std::memcpy(out, s->bytes->data() + s->at, n);
  s->at += n;
  return static_cast<int>(n);
}

// The pictures a viewer shows, in order: each image drawn over the last (every image of the
// recording leaves the picture in place), with its delay.
std::vector<Picture> decode(const std::vector<std::uint8_t>& bytes) {
  Source source{&bytes};
  int code = 0;
  GifFileType* gif = DGifOpen(&source, read_bytes, &code);
  EXPECT_NE(gif, nullptr);
  if (!gif) return {};
  EXPECT_EQ(DGifSlurp(gif), GIF_OK);
  std::vector<Picture> pictures;
  Picture canvas{gif->SWidth, gif->SHeight,
                 std::vector<Rgb>(static_cast<std::size_t>(gif->SWidth * gif->SHeight))};
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& d = image.ImageDesc;
    const ColorMapObject* map = d.ColorMap ? d.ColorMap : gif->SColorMap;
    EXPECT_EQ(map->ColorCount, 4);
    for (int y = 0; y < d.Height; ++y) {
      for (int x = 0; x < d.Width; ++x) {
        const GifColorType c = map->Colors[image.RasterBits[y * d.Width + x]];
        canvas.pixels[static_cast<std::size_t>((d.Top + y) * canvas.width + d.Left + x)] = {
            c.Red, c.Green, c.Blue};
      }
    }
    GraphicsControlBlock control{};
    EXPECT_EQ(DGifSavedExtensionToGCB(gif, i, &control), GIF_OK);
    EXPECT_EQ(control.DisposalMode, DISPOSE_DO_NOT);
    canvas.duration = control.DelayTime;
    pictures.push_back(canvas);
  }
  DGifCloseFile(gif, &code);
  return pictures;
}

Picture expected(const RecordedFrame& f, PixelScale s) {
  Picture p{frame_width * s.across, frame_height * s.down, {}, f.duration};
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      p.pixels.push_back(
          f.colours[f.frame[static_cast<std::size_t>(y / s.down * frame_width + x / s.across)]]);
    }
  }
  return p;
}

TEST(GifRecording, EveryFrameComesBackScaledThroughItsColours) {
  const ShownColours title{{{0, 0, 0}, {85, 255, 255}, {255, 85, 255}, {255, 255, 255}}};
  const ShownColours other{{{0, 0, 170}, {85, 255, 85}, {255, 85, 85}, {255, 255, 85}}};
  std::vector<RecordedFrame> frames(5);
  frames[0].colours = title;
  frames[0].duration = 150;
  frames[1] = frames[0];  // a few pixels far apart
  frames[1].frame[0] = 1;
  frames[1].frame[frame_width * frame_height - 1] = 3;
  frames[1].duration = 2;
  frames[2] = frames[1];  // one pixel
  frames[2].frame[100 * frame_width + 200] = 2;
  frames[3] = frames[2];  // the palette alone
  frames[3].colours = other;
  frames[4] = frames[3];  // back to the first colours, and nothing else changed
  frames[4].colours = title;
  frames[4].duration = 3;
  for (const PixelScale scale : {PixelScale{1, 1}, PixelScale{2, 3}}) {
    GifRecording recording(scale);
    for (const auto& f : frames) recording.add(f);
    std::string error;
    const auto bytes = recording.finish(&error);
    ASSERT_TRUE(bytes) << error;
    const auto pictures = decode(*bytes);
    ASSERT_EQ(pictures.size(), frames.size()) << scale.across << "x" << scale.down;
    for (std::size_t i = 0; i < frames.size(); ++i) {
      const Picture want = expected(frames[i], scale);
      EXPECT_EQ(pictures[i].width, want.width);
      EXPECT_EQ(pictures[i].duration, want.duration) << "frame " << i;
      EXPECT_TRUE(pictures[i].pixels == want.pixels)
          << "frame " << i << " at " << scale.across << "x" << scale.down;
    }
  }
}

// A GIF frame's delay is a 16-bit number of hundredths: a longer frame goes on in frames that
// change nothing, and an unchanged frame is still a frame.
TEST(GifRecording, AFrameLongerThanAGifFrameIsSplit) {
  RecordedFrame f;
  f.frame[5] = 2;
  f.duration = 65'535 * 2 + 10;
  GifRecording recording;
  recording.add(f);
  std::string error;
  const auto bytes = recording.finish(&error);
  ASSERT_TRUE(bytes) << error;
  const auto pictures = decode(*bytes);
  ASSERT_EQ(pictures.size(), 3u);
  EXPECT_EQ(pictures[0].duration + pictures[1].duration + pictures[2].duration, f.duration);
  EXPECT_TRUE(pictures[2].pixels == expected(f, {}).pixels);
}

TEST(GifRecording, NoFrameIsNoFile) {
  GifRecording recording;
  std::string error;
  EXPECT_FALSE(recording.finish(&error));
  EXPECT_NE(error.find("never showed the graphics screen"), std::string::npos) << error;
}

TEST(GifRecording, ReadsAScaleOfWholePixels) {
  EXPECT_EQ(parse_pixel_scale("5x6"), (PixelScale{5, 6}));
  EXPECT_EQ(parse_pixel_scale("1x1"), (PixelScale{1, 1}));
  EXPECT_EQ(parse_pixel_scale("12x12"), (PixelScale{12, 12}));
  for (const char* bad :
       {"0x1", "1x13", "5", "5x", "x6", "5x6x", " 5x6", "-1x2", "5X6", "2.5x3", "5x6 ", "+5x6"}) {
    EXPECT_FALSE(parse_pixel_scale(bad)) << bad;
  }
}

}  // namespace
}  // namespace toerma
