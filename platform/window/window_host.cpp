// The window host: SDL's video for the display and keyboard, its audio for the speaker.
#include "platform/window/window_host.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/window/window_commands.h"
#include "platform/window/window_display.h"
#include "platform/window/window_keyboard.h"
#include "platform/window/window_sound.h"
#include "platform/window/x11_errors.h"

namespace toerma {
namespace {

bool named(const char* variable) {
  const char* value = std::getenv(variable);
  return value && *value;
}

// SDL's video drivers that put a window in front of the user. The others (dummy, offscreen)
// show nothing and take no keys, so they count as no display.
constexpr std::array<std::string_view, 8> drivers_that_show = {
    "x11", "wayland", "kmsdrm", "directfb", "cocoa", "windows", "RPI", "vivante"};

bool shows_windows(const char* driver) {
  return driver && std::find(drivers_that_show.begin(), drivers_that_show.end(), driver) !=
                       drivers_that_show.end();
}

// The window systems to ask, in order: those the environment names a display of. Without one
// (a text console, a remote shell) or when that display cannot be reached, the terminal host
// takes over rather than an invisible stand-in that SDL would fall back to. A video driver the
// user chose in SDL_VIDEODRIVER is taken as it is (empty list), if it shows windows.
std::optional<std::string> window_systems() {
  if (named("SDL_VIDEODRIVER")) return std::string();
  std::string list;
  if (named("DISPLAY")) list = "x11";
  if (named("WAYLAND_DISPLAY")) list += list.empty() ? "wayland" : ",wayland";
  if (list.empty()) return std::nullopt;
  return list;
}

// The window kept after a run-time error report waits for a key that closes it, or its
// closing; the window's own keys keep their job meanwhile, and keys typed before the report do
// not count.
void wait_until_dismissed(WindowDisplay& display) {
  SDL_PumpEvents();
  SDL_FlushEvents(SDL_KEYDOWN, SDL_TEXTINPUT);
  SDL_Event event;
  while (display.wait_event(&event)) {
    if (event.type == SDL_QUIT) return;
    if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) return;
    if (event.type == SDL_KEYDOWN && !event.key.repeat) {
      const KeyWhileReportWaits key = key_while_report_waits(event.key.keysym);
      if (key.closes) return;
      if (key.command == WindowCommand::toggle_full_screen) display.toggle_full_screen();
      if (key.command == WindowCommand::save_screenshot) display.save_screenshot();
    }
    display.handle_event(event);
  }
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
  OpenWindow() : keyboard_(display_), sound_([this] { return keyboard_.close_requested(); }) {}
  // A report in the picture stays there until the user has seen it; then the window closes.
  ~OpenWindow() override {
    if (display_.holding_report()) wait_until_dismissed(display_);
  }
  OpenWindow(const OpenWindow&) = delete;
  OpenWindow& operator=(const OpenWindow&) = delete;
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
  // Every program's window is toerma's, whose desktop entry and icon the window system finds by
  // its class (X) or application id (Wayland); the user's own choice stays.
  ::setenv("SDL_VIDEO_X11_WMCLASS", "toerma", 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "toerma", 0);
  SDL_SetHint(SDL_HINT_APP_NAME, "toerma");
  // A program that waits for a key may wait long: let the screen saver come.
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // A 320x200 picture presented only when it changes needs no graphics card: the software
  // renderer on a plain window surface starts in a fraction of the time and memory. The
  // environment's SDL_RENDER_DRIVER and SDL_FRAMEBUFFER_ACCELERATION still choose otherwise.
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  pass_over_late_wakeups();
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    std::fprintf(stderr, "toerma: cannot open a window: %s\n", SDL_GetError());
    return nullptr;
  }
  if (!shows_windows(SDL_GetCurrentVideoDriver())) {
    SDL_Quit();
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
