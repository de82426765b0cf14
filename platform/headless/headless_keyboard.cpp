// The headless keyboard: a type-ahead buffer filled before the run.
#include "platform/headless/headless_host.h"

namespace toerma {

// Hands out key codes in the order type() appended them; waiting never blocks, as an empty queue
// reports no_more_keys at once.
std::optional<std::uint8_t> HeadlessKeyboard::take_key() {
  if (keys.empty()) return std::nullopt;
  const std::uint8_t k = keys.front();
  keys.pop_front();
  if (watcher) watcher->key_taken();
  return k;
}

KeyWait HeadlessKeyboard::wait_for_key() {
  if (!keys.empty()) return KeyWait::key_ready;
  waited_with_empty_buffer = true;
  return KeyWait::no_more_keys;
}

bool HeadlessKeyboard::take_break() {
  // One break per call: with breaks at 2, two calls return true, the third false.
  if (breaks == 0) return false;
  --breaks;
  return true;
}

void HeadlessKeyboard::type(std::string_view codes) {
  for (char c : codes) keys.push_back(static_cast<std::uint8_t>(c));
}

}  // namespace toerma
