// The PC's keyboard: a key event of any host (a named key or a character, with the modifiers
// held) becomes the character codes the PC's keyboard puts into its type-ahead buffer.
// Printable characters give their code page 437 code (0 for a character the code page lacks);
// Enter, Escape, Backspace and Tab give their control codes, Ctrl with a letter or one of a
// few other keys a control code, and every key without a character (function, cursor and
// editing keys, Alt combinations, Ctrl+Break) one code 0. The hosts only translate their own
// names for keys into a KeyEvent, and keep the keys their own (full screen, screenshots).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace toerma {

enum class Key : std::uint8_t {
  character,  // a key that types a character
  enter,      // either Enter key
  escape,
  backspace,
  tab,
  pause,         // Pause, which is Break with Ctrl
  keypad_digit,  // the keypad's digits and point: characters with Num Lock, cursor keys without
  silent,        // Shift, Ctrl, Alt, the locks, a dead key: nothing of their own
  other,         // function, cursor and editing keys: no character
};

struct KeyEvent {
  Key key = Key::other;
  // For Key::character: the character the key types; with Ctrl held, the key's own unshifted
  // character. Nothing for a key the host cannot name by a character.
  std::optional<char32_t> character;
  // For Key::character: the host sends what the key types as text of its own (pc_text_codes)
  // after the press, so that the press itself types nothing.
  bool text_follows = false;
  // Ctrl and Alt as they make combinations: AltGr, which types a key's third character, is
  // neither, whatever the host reports for it.
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool num_lock = false;
};

struct PcKeys {
  std::vector<std::uint8_t> codes;  // for the type-ahead buffer, in order
  bool break_request = false;       // Ctrl+Break
  // False when the key gave nothing itself: a silent key, or a key whose character comes as
  // text. The host then leaves the key to the rest of its system (the browser's own action,
  // the window system's text input).
  bool settled = true;
  friend bool operator==(const PcKeys&, const PcKeys&) = default;
};

PcKeys pc_key_codes(const KeyEvent& key);

// The codes of typed text, one for each character (0 for one the code page lacks).
std::vector<std::uint8_t> pc_text_codes(std::string_view utf8);

}  // namespace toerma
