// A recording as an animated GIF file: each frame indexed with the four colours it was shown
// through, so that the colour numbers are the palette indices, and each pixel of the frame made
// a block of whole pixels, so that the picture stays sharp when scaled (5 wide by 6 tall gives
// the 4:3 view of the PC's screen, 1600x1200).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/recording/frame_sequence.h"

namespace toerma {

// How many pixels of the GIF a pixel of the frame is across and down.
struct PixelScale {
  int across = 1;
  int down = 1;
  friend bool operator==(const PixelScale&, const PixelScale&) = default;
};
inline constexpr int largest_pixel_scale = 12;

// "WxH" with W and H from 1 to largest_pixel_scale; nothing for anything else.
std::optional<PixelScale> parse_pixel_scale(std::string_view text);

// Whether this build can make GIF files (the WebAssembly build cannot).
bool gif_recording_available();

// Makes the file one frame at a time, each frame kept as what changed since the one before,
// so that a long recording takes the memory of its file and two frames.
class GifRecording {
 public:
  // A file larger than this is refused, rather than taking the memory of a run without end.
  static constexpr std::size_t largest_file = std::size_t{512} << 20;

  explicit GifRecording(PixelScale scale = {});
  ~GifRecording();
  GifRecording(const GifRecording&) = delete;
  GifRecording& operator=(const GifRecording&) = delete;

  // Adds a frame, on for its duration (a duration longer than a GIF frame can say is split
  // into frames that change nothing). Once it fails, further frames are ignored and failed()
  // says why.
  void add(const RecordedFrame& frame);
  // The whole file; nothing, with the reason in *error, when no frame was added or one failed.
  std::optional<std::vector<std::uint8_t>> finish(std::string* error);

  bool failed() const { return !error_.empty(); }
  int frames() const { return frames_; }

 private:
  struct Encoder;
  std::unique_ptr<Encoder> encoder_;
  PixelScale scale_;
  std::string error_;
  int frames_ = 0;
};

}  // namespace toerma
