// The browser host: the page's devices opened together.
#include "platform/browser/browser_host.h"

#include <emscripten.h>

#include "platform/browser/browser_devices.h"

namespace toerma {
namespace {

EM_JS(void, page_program_ended, (int code), { Module.page.programEnded(code); });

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

void tell_page_program_ended(int code) {
  page_program_ended(code);
}

}  // namespace toerma
