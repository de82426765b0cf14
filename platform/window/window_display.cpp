// The window display: presenting the frame sharp and letterboxed, full screen and screenshots.
#include "platform/window/window_display.h"

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/png/frame_png.h"
#include "platform/posix/output_file.h"
#include "platform/window/window_system_size.h"

namespace toerma {
namespace {

constexpr int smallest_window_width = frame_width;  // the frame at 1x, with 240 rows at 4:3
constexpr int smallest_window_height = 240;
constexpr const char* ended_title =
    "toerma: the program has ended - press any key or close the window";

std::uint32_t argb(const Rgb& c) {
  return 0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b;
}

constexpr int most_screenshots = 99999;
// The side of the whole-number step when the screen's size is not known.
constexpr int largest_unknown_screen = 4096;

}  // namespace

WindowDisplay::~WindowDisplay() {
  close();
}

bool WindowDisplay::open(std::string* error) {
  if (window_) return true;
  ViewSize size{640, 480};
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) size = default_window_size({usable.w, usable.h});
  window_ =
      SDL_CreateWindow("toerma", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w, size.h,
                       SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) {
    SDL_SetWindowMinimumSize(window_, smallest_window_width, smallest_window_height);
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, 0);
  }
  if (!renderer_ || !make_frame_texture()) {
    if (error) *error = SDL_GetError();
    close();
    return false;
  }
  return true;
}

bool WindowDisplay::make_frame_texture() {
  if (frame_texture_) SDL_DestroyTexture(frame_texture_);
  frame_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                     SDL_TEXTUREACCESS_STREAMING, frame_width, frame_height);
  if (!frame_texture_) return false;
  SDL_SetTextureScaleMode(frame_texture_, SDL_ScaleModeNearest);
  SDL_SetTextureBlendMode(frame_texture_, SDL_BLENDMODE_NONE);  // every pixel is opaque
  frame_dirty_ = true;
  return true;
}

void WindowDisplay::close() {
  if (step_texture_) SDL_DestroyTexture(step_texture_);
  if (frame_texture_) SDL_DestroyTexture(frame_texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  step_texture_ = frame_texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  step_size_ = {};
  shown_ = false;
}

void WindowDisplay::enter_graphics() {
  frame_.fill(0);
  frame_dirty_ = true;
  show_window();
}

void WindowDisplay::show_window() {
  std::string error;
  if (!open(&error)) {
    std::fprintf(stderr, "toerma: the window cannot be opened: %s\n", error.c_str());
    return;
  }
  SDL_ShowWindow(window_);
  SDL_RaiseWindow(window_);
  SDL_StartTextInput();
  shown_ = true;
  present();
}

void WindowDisplay::show_frame(const FramePixels& frame) {
  frame_ = frame;
  frame_dirty_ = true;
  present();
}

void WindowDisplay::show_palette(const ShownColours& colours) {
  colours_ = colours;
  frame_dirty_ = true;
  present();
}

void WindowDisplay::leave_graphics() {
  // The start-up mode would take the report away with the picture before anyone read it.
  if (!reports.empty() && shown_) {
    holding_report_ = true;
    SDL_SetWindowTitle(window_, ended_title);
    return;
  }
  close();
}

bool WindowDisplay::make_step_texture(ViewSize step) {
  if (step_texture_ && step_size_ == step) return true;
  if (step_texture_) SDL_DestroyTexture(step_texture_);
  step_texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                    step.w, step.h);
  step_size_ = step_texture_ ? step : ViewSize{};
  if (!step_texture_) return false;
  SDL_SetTextureScaleMode(step_texture_, SDL_ScaleModeLinear);
  SDL_SetTextureBlendMode(step_texture_, SDL_BLENDMODE_NONE);
  return true;
}

ViewSize WindowDisplay::screen_size() const {
  SDL_DisplayMode mode;
  const int index = SDL_GetWindowDisplayIndex(window_);
  if (index < 0 || SDL_GetDesktopDisplayMode(index, &mode) != 0 || mode.w <= 0 || mode.h <= 0) {
    return {largest_unknown_screen, largest_unknown_screen};
  }
  return {mode.w, mode.h};
}

void WindowDisplay::present() {
  if (!renderer_ || !shown_) return;
  if (frame_dirty_) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(frame_texture_, nullptr, &pixels, &pitch) != 0) return;
    std::uint32_t shown[4];
    for (std::size_t i = 0; i < 4; ++i) shown[i] = argb(colours_[i]);
    for (int y = 0; y < frame_height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + y * pitch);
      const std::uint8_t* numbers = frame_.data() + y * frame_width;
      for (int x = 0; x < frame_width; ++x) row[x] = shown[numbers[x] & 3];
    }
    SDL_UnlockTexture(frame_texture_);
    frame_dirty_ = false;
  }

  int output_w = 0, output_h = 0;
  if (SDL_GetRendererOutputSize(renderer_, &output_w, &output_h) != 0) return;
  // Asked each time: a change of mode that the window system did not grant leaves the renderer
  // at the size asked for and the window at its own.
  const ViewRect view = letterbox(shown_output({output_w, output_h}, window_system_size(window_)));
  const SDL_Rect target{view.x, view.y, view.w, view.h};

  // Whole-number nearest-neighbour step into a texture of its own, then only the fractional
  // rest smoothed on the way to the window. Without render targets: nearest all the way.
  SDL_Texture* last = frame_texture_;
  if (SDL_RenderTargetSupported(renderer_) &&
      make_step_texture(whole_number_step({view.w, view.h}, screen_size())) &&
      SDL_SetRenderTarget(renderer_, step_texture_) == 0) {
    SDL_RenderCopy(renderer_, frame_texture_, nullptr, nullptr);
    SDL_SetRenderTarget(renderer_, nullptr);
    last = step_texture_;
  }
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, last, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void WindowDisplay::handle_event(const SDL_Event& event) {
  switch (event.type) {
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_RESTORED:
          present();
          break;
        default:
          break;
      }
      break;
    case SDL_RENDER_TARGETS_RESET:
      present();
      break;
    case SDL_RENDER_DEVICE_RESET:
      // Every texture is lost: make them again.
      if (step_texture_) SDL_DestroyTexture(step_texture_);
      step_texture_ = nullptr;
      step_size_ = {};
      if (renderer_ && make_frame_texture()) present();
      break;
    default:
      break;
  }
}

void WindowDisplay::toggle_full_screen() {
  if (!window_) return;
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  present();
}

void WindowDisplay::save_screenshot() {
  // The first numbered name that names nothing, not even a dangling link: the file is made
  // there exclusively, so no other file is written through a name that appeared meanwhile.
  const std::vector<std::uint8_t> png = frame_png_bytes(frame_, colours_);
  std::string error = png.empty() ? "out of memory" : "no free name";
  NewFileResult result = NewFileResult::name_taken;
  char name[32];
  for (int n = 1; !png.empty() && n <= most_screenshots; ++n) {
    std::snprintf(name, sizeof name, "toerma-%03d.png", n);
    result = write_new_file(name, png, &error);
    if (result != NewFileResult::name_taken) break;
  }
  if (result == NewFileResult::written) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(name, ec);
    std::fprintf(stderr, "toerma: screenshot saved as %s\n", ec ? name : full.c_str());
  } else {
    std::fprintf(stderr, "toerma: the screenshot cannot be saved: %s\n", error.c_str());
  }
  std::fflush(stderr);
}

}  // namespace toerma
