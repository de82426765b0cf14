// The key decoder: a small state machine over the bytes of the terminal's input.
#include "platform/terminal/key_decoder.h"

#include "platform/pc_keyboard/pc_keyboard.h"

namespace toerma {
namespace {

constexpr std::uint8_t escape = 0x1B;
constexpr std::uint8_t terminal_delete = 0x7F;  // what terminals send for Backspace
constexpr std::uint8_t no_character = 0;        // a byte that is no key, or part of one

// What the PC's keyboard gives for the key the bytes stood for.
void type(const KeyEvent& key, std::vector<std::uint8_t>& codes) {
  const PcKeys pc = pc_key_codes(key);
  codes.insert(codes.end(), pc.codes.begin(), pc.codes.end());
}

KeyEvent named(Key key) {
  KeyEvent e;
  e.key = key;
  return e;
}

KeyEvent character_key(char32_t c, bool alt) {
  KeyEvent e;
  e.key = Key::character;
  e.character = c;
  e.alt = alt;
  return e;
}

// The final byte of a control sequence: @ to ~.
bool final_byte(std::uint8_t b) {
  return b >= 0x40 && b <= 0x7E;
}
// Parameter and intermediate bytes of a control sequence: space to ?.
bool inner_byte(std::uint8_t b) {
  return b >= 0x20 && b <= 0x3F;
}

}  // namespace

void KeyDecoder::feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& codes) {
  for (std::uint8_t b : bytes) byte(b, codes);
}

void KeyDecoder::end_of_input(std::vector<std::uint8_t>& codes) {
  if (state_ == State::escape) {
    codes.push_back(escape);
  } else if (state_ != State::ground) {
    codes.push_back(no_character);
  }
  state_ = State::ground;
  after_escape_ = false;
}

void KeyDecoder::byte(std::uint8_t b, std::vector<std::uint8_t>& codes) {
  switch (state_) {
    case State::ground:
      ground(b, codes);
      return;

    case State::escape:
      if (b == '[') {
        state_ = State::csi;
        csi_parameters_ = false;
      } else if (b == 'O') {
        state_ = State::ss3;
      } else if (b == escape) {
        codes.push_back(escape);  // Escape typed twice: the first one stands alone
      } else if (b >= 0x80) {
        after_escape_ = true;  // Alt with a non-ASCII character
        start_utf8(b, codes);
      } else {
        type(character_key(b, true), codes);  // Alt with an ASCII key
        state_ = State::ground;
      }
      return;

    case State::csi:
      if (b == '[' && !csi_parameters_) {
        state_ = State::csi_bracket;
      } else if (inner_byte(b)) {
        csi_parameters_ = true;
      } else {
        end_sequence(b, codes);
      }
      return;

    case State::ss3:
      if (!inner_byte(b)) end_sequence(b, codes);
      return;

    case State::csi_bracket:
      end_sequence(b, codes);
      return;

    case State::utf8:
      if (b >= utf8_low_ && b <= utf8_high_) {
        utf8_value_ = (utf8_value_ << 6) | (b & 0x3F);
        utf8_low_ = 0x80;
        utf8_high_ = 0xBF;
        if (--utf8_left_ == 0) character(utf8_value_, codes);
        return;
      }
      // A truncated character: one code 0 for it, and the byte starts the next key.
      codes.push_back(no_character);
      state_ = State::ground;
      after_escape_ = false;
      ground(b, codes);
      return;
  }
}

void KeyDecoder::end_sequence(std::uint8_t b, std::vector<std::uint8_t>& codes) {
  type(named(Key::other), codes);  // a function, cursor or editing key: one code for it
  state_ = State::ground;
  // A byte that cannot end a sequence cut it short; it starts the next key.
  if (!final_byte(b)) ground(b, codes);
}

void KeyDecoder::ground(std::uint8_t b, std::vector<std::uint8_t>& codes) {
  if (b == escape) {
    state_ = State::escape;
  } else if (b == terminal_delete) {
    type(named(Key::backspace), codes);
  } else if (b < 0x80) {
    codes.push_back(b);  // ASCII and the control codes (Enter 13, Tab 9, Ctrl+letters) as they are
  } else {
    start_utf8(b, codes);
  }
}

void KeyDecoder::start_utf8(std::uint8_t b, std::vector<std::uint8_t>& codes) {
  // The lead byte fixes the length and the range of the second byte, which keeps out overlong
  // forms, surrogates and values above U+10FFFF.
  utf8_low_ = 0x80;
  utf8_high_ = 0xBF;
  if (b >= 0xC2 && b <= 0xDF) {
    utf8_left_ = 1;
    utf8_value_ = b & 0x1F;
  } else if (b >= 0xE0 && b <= 0xEF) {
    utf8_left_ = 2;
    utf8_value_ = b & 0x0F;
    if (b == 0xE0) utf8_low_ = 0xA0;
    if (b == 0xED) utf8_high_ = 0x9F;
  } else if (b >= 0xF0 && b <= 0xF4) {
    utf8_left_ = 3;
    utf8_value_ = b & 0x07;
    if (b == 0xF0) utf8_low_ = 0x90;
    if (b == 0xF4) utf8_high_ = 0x8F;
  } else {
    // A continuation byte without a lead, or a byte that never occurs in UTF-8.
    codes.push_back(no_character);
    state_ = State::ground;
    after_escape_ = false;
    return;
  }
  state_ = State::utf8;
}

void KeyDecoder::character(char32_t c, std::vector<std::uint8_t>& codes) {
  type(character_key(c, after_escape_), codes);
  state_ = State::ground;
  after_escape_ = false;
}

}  // namespace toerma
