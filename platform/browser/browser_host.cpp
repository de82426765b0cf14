// The browser host: the page's devices opened together.
#include "platform/browser/browser_host.h"

#include <emscripten.h>

#include "platform/browser/browser_devices.h"

namespace toerma {
namespace {

// Bundles the page's three devices into one object that the caller owns for a run, and hands the
// program's end code to the page's script through an inline JavaScript call.
EM_JS(void, page_program_ended, (int code), { Module.page.programEnded(code); });

class BrowserDevices : public OpenedDevices {
 public:
  explicit BrowserDevices(const std::string& key_element) : keyboard_(display_, key_element) {}
  Display& display() override { return display_; }
  Keyboard& keyboard() override { return keyboard_; }
  Sound& sound() override { return sound_; }

 private:
  // Must stay declared before keyboard_, which is constructed from it; destruction runs in
  // reverse, so the keyboard goes first.
  BrowserDisplay display_;
  BrowserKeyboard keyboard_;
  BrowserSound sound_;
};

}  // namespace

std::unique_ptr<OpenedDevices> open_browser(const std::string& key_element) {
  return std::make_unique<BrowserDevices>(key_element);
}

void tell_page_program_ended(int code) {
  page_program_ended(code);
}

}  // namespace toerma
