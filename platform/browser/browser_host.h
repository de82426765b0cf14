// The browser host: toerma on a web page. The display is the page's canvas, which keeps the
// last frame when the program ends; the keyboard is the page's key events and touch buttons;
// the speaker is WebAudio. The operating system is the page's file system (the two sample
// programs) behind the plain file calls.
#pragma once

#include <memory>

#include "platform/host.h"
#include "platform/posix/posix_system.h"

namespace toerma {

// Opens the page's display, keyboard and speaker. The keyboard never runs out of keys: a run
// on it always ends.
std::unique_ptr<OpenedDevices> open_browser();

// The page's file system; a program that computes long lets the page run now and then.
class BrowserSystem : public PosixSystem {
 public:
  using PosixSystem::PosixSystem;
  void yield_to_host() override;

 private:
  double last_yield_ = 0;
};

// Tells the page that the program ended with this code: it says so and offers a new start.
void tell_page_program_ended(int code);

}  // namespace toerma
