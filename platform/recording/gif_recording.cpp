// The GIF file, written with giflib's encoder. Each frame after the first is the rectangle of
// pixels that changed since the one before, left in place for the next (disposal "do not
// dispose"), unless its colours changed, which repaints the whole frame through colours of its
// own. The file loops, as a recording shared as a picture does.
#include "platform/recording/gif_recording.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <new>

namespace toerma {
namespace {

constexpr int longest_gif_frame = 65'535;  // hundredths: a frame's delay is a 16-bit number
constexpr int colour_bits = 2;             // four colour numbers

// The pixel proportion of the PC's screen (5 wide to 6 tall) as the byte of the screen
// descriptor says it for pixels of the GIF (ratio = (byte + 15) / 64); 0 when they are square.
GifByteType aspect_byte(PixelScale scale) {
  const double ratio = 5.0 * scale.down / (6.0 * scale.across);
  const long byte = static_cast<long>(ratio * 64.0 - 15.0 + 0.5);
  if (byte == 49) return 0;  // square enough: 64/64
  return static_cast<GifByteType>(std::clamp<long>(byte, 1, 255));
}

struct Box {
  int left = 0, top = 0, width = 0, height = 0;
};

// The smallest rectangle holding every pixel that differs; empty (width 0) when none does.
Box changed_box(const FramePixels& before, const FramePixels& after) {
  int left = frame_width, right = -1, top = frame_height, bottom = -1;
  for (int y = 0; y < frame_height; ++y) {
    const auto row = static_cast<std::size_t>(y * frame_width);
    for (int x = 0; x < frame_width; ++x) {
      if (before[row + static_cast<std::size_t>(x)] != after[row + static_cast<std::size_t>(x)]) {
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = y;
      }
    }
  }
  if (right < 0) return {};
  return {left, top, right - left + 1, bottom - top + 1};
}

}  // namespace

struct GifRecording::Encoder {
  GifFileType* gif = nullptr;
  std::vector<std::uint8_t> bytes;
  const char* refusal = nullptr;  // why the output function refused, when it did
  RecordedFrame previous;
  ShownColours first_colours{};

  ~Encoder() {
    if (gif) EGifCloseFile(gif, nullptr);
  }

  static int output(GifFileType* gif, const GifByteType* data, int length) {
    auto* e = static_cast<Encoder*>(gif->UserData);
    if (e->bytes.size() + static_cast<std::size_t>(length) > largest_file) {
      e->refusal = "the recording would be larger than 512 MiB";
      return 0;
    }
    try {
      e->bytes.insert(e->bytes.end(), data, data + length);
    } catch (const std::bad_alloc&) {
      e->refusal = "out of memory";
      return 0;
    }
    return length;
  }
};

bool gif_recording_available() {
  return true;
}

GifRecording::GifRecording(PixelScale scale)
    : encoder_(std::make_unique<Encoder>()), scale_(scale) {}

GifRecording::~GifRecording() = default;

void GifRecording::add(const RecordedFrame& f) {
  if (failed()) return;
  Encoder& e = *encoder_;
  const auto fail = [&](int code) { error_ = e.refusal ? e.refusal : GifErrorString(code); };
  const auto colour_map = [](const ShownColours& colours) {
    std::array<GifColorType, 1 << colour_bits> entries{};
    for (std::size_t i = 0; i < entries.size(); ++i) {
      entries[i] = {colours[i].r, colours[i].g, colours[i].b};
    }
    return GifMakeMapObject(static_cast<int>(entries.size()), entries.data());
  };
  if (!e.gif) {
    int code = 0;
    e.gif = EGifOpen(&e, &Encoder::output, &code);
    if (!e.gif) return fail(code);
    EGifSetGifVersion(e.gif, true);
    e.gif->AspectByte = aspect_byte(scale_);
    e.first_colours = f.colours;
    ColorMapObject* map = colour_map(f.colours);
    if (!map) return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    const int put = EGifPutScreenDesc(e.gif, frame_width * scale_.across,
                                      frame_height * scale_.down, 8, 0, map);
    GifFreeMapObject(map);
    if (put != GIF_OK) return fail(e.gif->Error);
    static constexpr char application[] = "NETSCAPE2.0";
    static constexpr GifByteType loop_for_ever[] = {1, 0, 0};
    if (EGifPutExtensionLeader(e.gif, APPLICATION_EXT_FUNC_CODE) != GIF_OK ||
        EGifPutExtensionBlock(e.gif, sizeof application - 1, application) != GIF_OK ||
        EGifPutExtensionBlock(e.gif, sizeof loop_for_ever, loop_for_ever) != GIF_OK ||
        EGifPutExtensionTrailer(e.gif) != GIF_OK) {
      return fail(e.gif->Error);
    }
  }

  const bool recoloured = frames_ == 0 || f.colours != e.previous.colours;
  Box box =
      recoloured ? Box{0, 0, frame_width, frame_height} : changed_box(e.previous.frame, f.frame);
  std::int64_t remaining = std::max<std::int64_t>(f.duration, 0);
  std::vector<GifPixelType> line;
  for (bool first = true; first || remaining > 0; first = false) {
    if (!first || box.width == 0) box = {0, 0, 1, 1};  // a frame that changes nothing
    const auto delay = static_cast<int>(std::min<std::int64_t>(remaining, longest_gif_frame));
    remaining -= delay;
    GraphicsControlBlock control{DISPOSE_DO_NOT, false, delay, NO_TRANSPARENT_COLOR};
    GifByteType extension[4];
    const auto length = EGifGCBToExtension(&control, extension);
    if (EGifPutExtension(e.gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) !=
        GIF_OK) {
      return fail(e.gif->Error);
    }
    ColorMapObject* local = nullptr;
    if (f.colours != e.first_colours && !(local = colour_map(f.colours))) {
      return fail(E_GIF_ERR_NOT_ENOUGH_MEM);
    }
    // The library keeps a copy of the last image's own colours and, when the next image has
    // none, drops the copy without freeing it: free it here first.
    if (!local && e.gif->Image.ColorMap) {
      GifFreeMapObject(e.gif->Image.ColorMap);
      e.gif->Image.ColorMap = nullptr;
    }
    const int width = box.width * scale_.across;
    const int put = EGifPutImageDesc(e.gif, box.left * scale_.across, box.top * scale_.down, width,
                                     box.height * scale_.down, false, local);
    if (local) GifFreeMapObject(local);
    if (put != GIF_OK) return fail(e.gif->Error);
    line.resize(static_cast<std::size_t>(width));
    for (int y = box.top; y < box.top + box.height; ++y) {
      for (int x = 0; x < box.width; ++x) {
        const auto c = static_cast<GifPixelType>(
            f.frame[static_cast<std::size_t>(y * frame_width + box.left + x)] & 3);
        std::fill_n(line.begin() + x * scale_.across, scale_.across, c);
      }
      for (int r = 0; r < scale_.down; ++r) {
        if (EGifPutLine(e.gif, line.data(), width) != GIF_OK) return fail(e.gif->Error);
      }
    }
    ++frames_;
  }
  e.previous = f;
}

std::optional<std::vector<std::uint8_t>> GifRecording::finish(std::string* error) {
  Encoder& e = *encoder_;
  if (!failed() && frames_ == 0) {
    error_ = "no graphics frame to record: the program never showed the graphics screen";
  }
  if (!failed()) {
    int code = 0;
    const int closed = EGifCloseFile(e.gif, &code);
    e.gif = nullptr;  // closed, and freed even when the close failed
    if (closed != GIF_OK) error_ = e.refusal ? e.refusal : GifErrorString(code);
  }
  if (failed()) {
    if (error) *error = error_;
    return std::nullopt;
  }
  return std::move(e.bytes);
}

}  // namespace toerma
