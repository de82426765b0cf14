// The browser host: the page's devices opened together.
#include "platform/browser/browser_host.h"

#include <emscripten.h>

#include "platform/browser/browser_devices.h"

namespace toerma {
namespace {

EM_JS(void, page_program_ended, (int code), { Module.page.programEnded(code); });

// The program gives the browser the thread back after computing this long without a pause.
constexpr double longest_turn_milliseconds = 8;

class BrowserDevices : public OpenedDevices {
 public:
  BrowserDevices() : keyboard_(display_) {}
  Display& display() override { return display_; }
  Keyboard& keyboard() override { return keyboard_; }
  Sound& sound() override { return sound_; }

 private:
  BrowserDisplay display_;
  BrowserKeyboard keyboard_;
  BrowserSound sound_;
};

}  // namespace

std::unique_ptr<OpenedDevices> open_browser() {
  return std::make_unique<BrowserDevices>();
}

void BrowserSystem::yield_to_host() {
  const double now = emscripten_get_now();
  if (now - last_yield_ < longest_turn_milliseconds) return;
  emscripten_sleep(0);
  last_yield_ = emscripten_get_now();
}

void tell_page_program_ended(int code) {
  page_program_ended(code);
}

}  // namespace toerma
