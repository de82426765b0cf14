// The window display: presenting the frame sharp and letterboxed, full screen and screenshots.
#include "platform/window/window_display.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/shown_name.h"
#include "platform/png/frame_png.h"
#include "platform/posix/output_file.h"
#include "platform/window/pictures_folder.h"
#include "platform/window/window_icon.h"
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

constexpr const char* running_title = "toerma";
// How long a message stays in the window's title.
constexpr std::uint64_t message_milliseconds = 5000;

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
      SDL_CreateWindow(running_title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.w,
                       size.h, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (window_) {
    set_window_icon(window_);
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
  message_until_ms_ = 0;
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
  if (!frame_dirty_ && frame == frame_) return;  // shown already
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
    if (message_until_ms_ == 0) SDL_SetWindowTitle(window_, ended_title);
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

namespace {

// The first numbered name of the folder ("" the current directory) that names nothing, not
// even a dangling link: the file is made there exclusively, so no other file is written
// through a name that appeared meanwhile. The name made goes to *path.
NewFileResult save_numbered(const std::string& folder, const std::vector<std::uint8_t>& png,
                            std::string* path, std::string* error) {
  NewFileResult result = NewFileResult::name_taken;
  *error = "no free name";
  char name[32];
  for (int n = 1; n <= most_screenshots; ++n) {
    std::snprintf(name, sizeof name, "toerma-%03d.png", n);
    *path = folder.empty() ? std::string(name) : folder + "/" + name;
    result = write_new_file(*path, png, error);
    if (result != NewFileResult::name_taken) break;
  }
  return result;
}

}  // namespace

void WindowDisplay::save_screenshot() {
  const std::vector<std::uint8_t> png = frame_png_bytes(frame_, colours_);
  if (png.empty()) {
    tell("toerma: the screenshot cannot be saved: out of memory");
    return;
  }
  std::string path, error;
  NewFileResult result = save_numbered("", png, &path, &error);
  if (result == NewFileResult::written) {
    std::error_code ec;
    const std::filesystem::path full = std::filesystem::absolute(path, ec);
    if (!ec) path = full.string();
  } else if (const std::string pictures = pictures_folder(); !pictures.empty()) {
    result = save_numbered(pictures, png, &path, &error);
  }
  tell(result == NewFileResult::written ? "toerma: screenshot saved as " + shown_name(path)
                                        : "toerma: the screenshot cannot be saved: " + error);
}

void WindowDisplay::tell(const std::string& message) {
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  if (!window_) return;
  SDL_SetWindowTitle(window_, message.c_str());
  message_until_ms_ = std::max<std::uint64_t>(1, SDL_GetTicks64() + message_milliseconds);
}

const char* WindowDisplay::own_title() const {
  return holding_report_ ? ended_title : running_title;
}

void WindowDisplay::restore_title_when_due() {
  if (message_until_ms_ == 0 || SDL_GetTicks64() < message_until_ms_) return;
  message_until_ms_ = 0;
  if (window_) SDL_SetWindowTitle(window_, own_title());
}

bool WindowDisplay::wait_event(SDL_Event* event) {
  for (;;) {
    restore_title_when_due();
    if (message_until_ms_ == 0) return SDL_WaitEvent(event) != 0;
    const std::uint64_t now = SDL_GetTicks64();
    const auto left = static_cast<int>(message_until_ms_ > now ? message_until_ms_ - now : 0);
    // 0 is a time out or an error; an error shows again in the wait without a time limit.
    if (SDL_WaitEventTimeout(event, left + 1)) return true;
  }
}

}  // namespace toerma
