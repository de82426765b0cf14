// The browser host: toerma on a web page. The display is the page's canvas, which keeps the
// last frame when the program ends; the keyboard is the page's key events and touch buttons;
// the speaker is WebAudio. The operating system is PosixSystem: the page's file system, which
// holds the two sample programs, behind the plain file calls.
#pragma once

#include <memory>
#include <string>

#include "platform/devices/host.h"

namespace toerma {

// Opens the page's display, keyboard and speaker. The keyboard takes the key presses of the
// whole document, or with a CSS selector only those of that element (the canvas of a page that
// has other places to type in). The keyboard never runs out of keys: a run on it always ends.
std::unique_ptr<OpenedDevices> open_browser(const std::string& key_element = {});

// Ends the program on the page's keyboard at once: at its wait for a key, or before its next
// statement while it computes.
void request_program_end();

// Tells the page that the program ended with this code: it says so and offers a new start.
void tell_page_program_ended(int code);

}  // namespace toerma
