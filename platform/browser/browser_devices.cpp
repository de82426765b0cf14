// The browser devices and the page script calls they make.
#include "platform/browser/browser_devices.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <string>

#include "base/code_page_437.h"
#include "platform/browser/browser_host.h"
#include "platform/png/frame_png.h"

namespace toerma {
namespace {

// Page script calls. The frame goes as RGBA bytes ready for one putImageData, with the four
// colours beside it.
EM_JS(void, page_show_frame, (const std::uint8_t* rgba, const std::uint8_t* colours), {
  Module.page.showFrame(HEAPU8.subarray(rgba, rgba + 320 * 200 * 4),
                        HEAPU8.subarray(colours, colours + 12));
});
EM_JS(void, page_take_png, (const std::uint8_t* bytes, int size),
      { Module.page.takePng(HEAPU8.slice(bytes, bytes + size)); });
EM_JS(void, page_report_error, (const char* text),
      { Module.page.reportError(UTF8ToString(text)); });
// The rows of the text grid as UTF-8 lines, from the top.
EM_JS(void, page_show_text, (const char* rows), { Module.page.showText(UTF8ToString(rows)); });
EM_JS(void, page_beep, (), { Module.page.beep(); });
EM_JS(int, page_beep_wait, (), { return Module.page.beepWait(); });
EM_JS(void, page_toggle_full_screen, (), { Module.page.toggleFullScreen(); });
// Resolves at the next key the page hands over; the thread is the browser's meanwhile.
EM_ASYNC_JS(void, page_wait_for_key, (),
            { await new Promise(function(resolve) { Module.page.wakeOnKey = resolve; }); });
// Resolves after the time, or sooner at a key or the page's request to end. Apart from the
// wait for a key: the page knows the program waits for one by wakeOnKey.
EM_ASYNC_JS(void, page_pause, (double milliseconds), {
  await new Promise(function(resolve) {
    Module.page.wakeFromPause = resolve;
    setTimeout(resolve, milliseconds);
  });
  Module.page.wakeFromPause = null;
});
EM_JS(void, page_key_arrived, (), {
  const wake = Module.page.wakeOnKey;
  const wakeFromPause = Module.page.wakeFromPause;
  Module.page.wakeOnKey = null;
  Module.page.wakeFromPause = null;
  if (wake) wake();
  if (wakeFromPause) wakeFromPause();
});

BrowserKeyboard* the_keyboard = nullptr;  // the one keyboard the page's events go to
BrowserDisplay* the_display = nullptr;    // the one display the screenshot is taken of

EM_BOOL on_key_down(int, const EmscriptenKeyboardEvent* e, void*) {
  if (!the_keyboard) return EM_FALSE;
  // Ctrl and Alt together are AltGr on some systems: the key's third character.
  const bool both = e->ctrlKey && e->altKey;
  const BrowserKey key{.key = e->key,
                       .ctrl = e->ctrlKey != 0,
                       .alt = e->altKey != 0,
                       .shift = e->shiftKey != 0,
                       .alt_graph = both && std::string_view(e->key).size() <= 4};
  return the_keyboard->press(key) ? EM_TRUE : EM_FALSE;
}

}  // namespace

BrowserDisplay::BrowserDisplay() {
  the_display = this;
}

BrowserDisplay::~BrowserDisplay() {
  the_display = nullptr;
}

void BrowserDisplay::hand_png() const {
  const std::vector<std::uint8_t> png = frame_png_bytes(frame_, colours_);
  page_take_png(png.data(), static_cast<int>(png.size()));
}

void BrowserDisplay::enter_graphics() {
  frame_.fill(0);
  paint();
}

void BrowserDisplay::show_frame(const FramePixels& frame) {
  if (!painted_ || frame != frame_) {  // the canvas shows it already otherwise
    frame_ = frame;
    paint();
  }
  pass_reports();
}

void BrowserDisplay::show_palette(const ShownColours& colours) {
  colours_ = colours;
  paint();
}

void BrowserDisplay::show_text(const TextGrid& grid) {
  if (grid == text_) return;
  text_ = grid;
  std::string rows;
  for (auto row = grid.begin(); row != grid.end(); row += text_columns) {
    std::array<std::uint8_t, text_columns> codes{};
    std::replace_copy(row, row + text_columns, codes.begin(), std::uint8_t{0}, std::uint8_t{' '});
    std::string line = utf8_from_code_page_437(codes);
    line.erase(line.find_last_not_of(' ') + 1);
    if (row != grid.begin()) rows += '\n';
    rows += line;
  }
  page_show_text(rows.c_str());
}

void BrowserDisplay::paint() {
  static std::array<std::uint8_t, frame_width * frame_height * 4> rgba;
  std::array<std::uint8_t, 12> colours{};
  for (std::size_t i = 0; i < 4; ++i) {
    colours[3 * i] = colours_[i].r;
    colours[3 * i + 1] = colours_[i].g;
    colours[3 * i + 2] = colours_[i].b;
  }
  for (std::size_t p = 0; p < frame_.size(); ++p) {
    const Rgb& c = colours_[frame_[p] & 3];
    rgba[4 * p] = c.r;
    rgba[4 * p + 1] = c.g;
    rgba[4 * p + 2] = c.b;
    rgba[4 * p + 3] = 255;
  }
  page_show_frame(rgba.data(), colours.data());
  painted_ = true;
}

void BrowserDisplay::pass_reports() {
  for (; reports_passed_ < reports.size(); ++reports_passed_) {
    const std::string& text = reports[reports_passed_];
    const std::vector<std::uint8_t> codes(text.begin(), text.end());
    page_report_error(utf8_from_code_page_437(codes).c_str());
  }
}

namespace {

const char* key_target(const std::string& element) {
  return element.empty() ? EMSCRIPTEN_EVENT_TARGET_DOCUMENT : element.c_str();
}

}  // namespace

BrowserKeyboard::BrowserKeyboard(BrowserDisplay& display, const std::string& key_element)
    : display_(display), key_element_(key_element) {
  the_keyboard = this;
  emscripten_set_keydown_callback(key_target(key_element_), nullptr, EM_FALSE, on_key_down);
}

BrowserKeyboard::~BrowserKeyboard() {
  emscripten_set_keydown_callback(key_target(key_element_), nullptr, EM_FALSE, nullptr);
  the_keyboard = nullptr;
}

bool BrowserKeyboard::press(const BrowserKey& key) {
  const BrowserKeyAction a = map_browser_key(key);
  buffer_.type_all(a.codes);
  if (a.break_request) ++breaks_;
  if (a.command == PageCommand::toggle_full_screen) page_toggle_full_screen();
  if (!a.codes.empty()) page_key_arrived();
  return a.handled;
}

void BrowserKeyboard::type(std::uint8_t code) {
  buffer_.type(code);
  page_key_arrived();
}

void BrowserKeyboard::request_end() {
  end_requested_ = true;
  page_key_arrived();
}

std::optional<std::uint8_t> BrowserKeyboard::take_key() {
  return buffer_.take();
}

KeyWait BrowserKeyboard::wait_for_key() {
  display_.pass_reports();
  // A break alone does not end the wait: its code 0 is in the buffer beside it, and a break
  // that the program does not take stays pending without a key to read.
  while (buffer_.empty() && !end_requested_) page_wait_for_key();
  return end_requested_ ? KeyWait::close_requested : KeyWait::key_ready;
}

bool BrowserKeyboard::take_break() {
  if (breaks_ == 0) return false;
  --breaks_;
  return true;
}

bool BrowserKeyboard::end_requested() {
  if (end_requested_) return true;
  if (++statements_since_clock_read_ < statements_between_clock_reads) return false;
  statements_since_clock_read_ = 0;
  if (emscripten_get_now() - last_turn_ < longest_turn_milliseconds) return false;
  emscripten_sleep(0);
  last_turn_ = emscripten_get_now();
  return end_requested_;
}

bool BrowserKeyboard::pause(std::chrono::milliseconds duration) {
  const double end = emscripten_get_now() + static_cast<double>(duration.count());
  for (double now = emscripten_get_now(); !end_requested_ && now < end;
       now = emscripten_get_now()) {
    page_pause(end - now);
  }
  last_turn_ = emscripten_get_now();
  return end_requested_;
}

void request_program_end() {
  if (the_keyboard) the_keyboard->request_end();
}

void BrowserSound::beep() {
  if (silenced_) return;
  // While the page's queue of beeps is full the program waits, as the PC's beep held it, the
  // thread the browser's meanwhile; a queue that does not move is given up after a while.
  int waited = 0;
  for (int wait; (wait = page_beep_wait()) > 0 && waited < longest_beep_wait_milliseconds;) {
    emscripten_sleep(static_cast<unsigned>(wait));
    waited += wait;
  }
  page_beep();
}

}  // namespace toerma

// The page's screenshot button: the PNG file of the frame shown goes to the page.
extern "C" EMSCRIPTEN_KEEPALIVE void toerma_screenshot() {
  if (toerma::the_display) toerma::the_display->hand_png();
}

// The page's touch buttons type their keys through here.
extern "C" EMSCRIPTEN_KEEPALIVE void toerma_type_key(int code) {
  if (toerma::the_keyboard) toerma::the_keyboard->type(static_cast<std::uint8_t>(code));
}

// The page's field for letters types each character put into it as the key of that name.
extern "C" EMSCRIPTEN_KEEPALIVE void toerma_press_key(const char* key) {
  if (toerma::the_keyboard) toerma::the_keyboard->press({.key = key});
}
