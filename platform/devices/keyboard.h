// The keyboard of the host: a type-ahead buffer of key character codes, filled by the host as
// keys are typed. Code 0 stands for a key that has no character. The base class is a keyboard
// on which nothing is ever typed.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "platform/devices/device.h"

namespace toerma {

enum class KeyWait {
  key_ready,        // a key is waiting in the buffer
  close_requested,  // the user closed the program (window closed): end as the program's end does
  no_more_keys,     // nothing will ever be typed (a scripted run ran out of keys)
};

class Keyboard : public Device {
 public:
  // Takes the next key out of the type-ahead buffer, or nothing when none is waiting.
  virtual std::optional<std::uint8_t> take_key() { return std::nullopt; }
  // Sleeps until a key is waiting (or the wait can never end). A pending Ctrl+Break is no key:
  // the key wait of a program that does not take breaks calls this again at once, so returning
  // key_ready for it would spin.
  virtual KeyWait wait_for_key() { return KeyWait::no_more_keys; }
  // True once for each Ctrl+Break typed since the last call. A Ctrl+Break also types code 0.
  virtual bool take_break() { return false; }
  // Whether the user asked to end the program (closed the window, sent a terminating signal)
  // while it computes without waiting for a key. Asked between statements, so a host answers
  // from a counter or a clock and looks at its events only every few milliseconds.
  virtual bool end_requested() { return false; }
  // Sleeps about this long while a program keeps a pace, keys typed meanwhile going into the
  // type-ahead buffer; true, at once, when the user asks to end the program meanwhile. The
  // null keyboard does not sleep, so that a run without a screen follows the pace's clock
  // without waiting.
  virtual bool pause(std::chrono::milliseconds) { return false; }
  // Ends the program's run from outside, from any thread: the wait in progress, or the next one,
  // ends as a closed window's does, and end_requested() says so once; the keyboard goes on
  // taking keys for the next run. A host whose runs cannot be ended so ignores it.
  virtual void interrupt() {}
};

}  // namespace toerma
