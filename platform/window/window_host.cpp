// The window host: SDL's video for the display and keyboard, its audio for the speaker.
#include "platform/window/window_host.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/window/window_display.h"
#include "platform/window/window_keyboard.h"
#include "platform/window/window_sound.h"

namespace toerma {
namespace {

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// The window systems to ask, in order: those the environment names a display of. Without one
// (a text console, a remote shell) or when that display cannot be reached, the terminal host
// takes over rather than an invisible stand-in that SDL would fall back to. A video driver the
// user chose in SDL_VIDEODRIVER is taken as it is (empty list).
std::optional<std::string> window_systems() {
  if (named("SDL_VIDEODRIVER")) return std::string();
  std::string list;
  if (named("DISPLAY")) list = "x11";
  if (named("WAYLAND_DISPLAY")) list += list.empty() ? "wayland" : ",wayland";
  if (list.empty()) return std::nullopt;
  return list;
}

// SDL's video, from SDL_Init to SDL_Quit around the devices that use it.
struct SdlVideo {
  SdlVideo() = default;
  SdlVideo(const SdlVideo&) = delete;
  SdlVideo& operator=(const SdlVideo&) = delete;
  ~SdlVideo() { SDL_Quit(); }
};

class OpenWindow final : public OpenedDevices {
 public:
  OpenWindow() : keyboard_(display_) {}
  bool open(std::string* error) { return display_.open(error); }

  Display& display() override { return display_; }
  Keyboard& keyboard() override { return keyboard_; }
  Sound& sound() override { return sound_; }

 private:
  SdlVideo video_;  // first in, last out
  WindowDisplay display_;
  WindowKeyboard keyboard_;
  WindowSound sound_;
};

}  // namespace

std::unique_ptr<OpenedDevices> open_window() {
  const std::optional<std::string> systems = window_systems();
  if (!systems) return nullptr;
  if (!systems->empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, systems->c_str());
  // A program that waits for a key may wait long: let the screen saver come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A 320x200 picture presented only when it changes needs no graphics card: the software
  // renderer on a plain window surface starts in a fraction of the time and memory. The
  // environment's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "toerma: cannot open a window: %s\n", SDL_GetError());
    return nullptr;
  }
  auto window = std::make_unique<OpenWindow>();
  std::string error;
  if (!window->open(&error)) {
    std::fprintf(stderr, "toerma: cannot open a window: %s\n", error.c_str());
    return nullptr;
  }
  return window;
}

}  // namespace toerma
