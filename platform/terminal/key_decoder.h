// Turns the bytes a terminal sends for typed keys into the PC's key character codes: UTF-8
// characters become their code page 437 codes (code 0 when the code page lacks the character),
// Enter 13, Backspace 8 (the terminal's DEL 127 as well), Tab 9, Ctrl+letters 1 to 26, and each
// escape sequence of a function, cursor or editing key (or an Alt combination) exactly one code 0
// whatever its length. A lone Escape is 27, but only the caller knows that no more bytes follow:
// it calls end_of_input() once the terminal has been quiet for a short while. Bytes may arrive
// split anywhere; malformed input gives code 0 and never stops the decoder. The codes of the
// keys it recognises (a character, Backspace, a key of a sequence, an Alt combination) are the
// PC keyboard's (platform/pc_keyboard); the control codes the terminal sends stay as they are.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace toerma {

class KeyDecoder {
 public:
  // Decodes the bytes, appending the codes of every key they complete.
  void feed(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& codes);
  // True while the bytes so far end in the middle of a key (an escape sequence or a UTF-8
  // character), which only more bytes or end_of_input() can settle.
  bool pending() const { return state_ != State::ground; }
  // No more bytes are coming for now: a lone Escape gives 27, an unfinished escape sequence or
  // UTF-8 character gives 0.
  void end_of_input(std::vector<std::uint8_t>& codes);

 private:
  enum class State {
    ground,
    escape,       // ESC seen
    csi,          // ESC [ and parameters
    csi_bracket,  // ESC [ [ (the console's F1 to F5): one more byte ends it
    ss3,          // ESC O
    utf8,         // inside a multi-byte character
  };

  void byte(std::uint8_t b, std::vector<std::uint8_t>& codes);
  void ground(std::uint8_t b, std::vector<std::uint8_t>& codes);
  void end_sequence(std::uint8_t b, std::vector<std::uint8_t>& codes);
  void start_utf8(std::uint8_t b, std::vector<std::uint8_t>& codes);
  // The character just completed (or code 0 for a malformed one); after an ESC it is an Alt
  // combination, which has no character code.
  void character(char32_t c, std::vector<std::uint8_t>& codes);

  State state_ = State::ground;
  bool csi_parameters_ = false;  // a parameter byte came after ESC [
  bool after_escape_ = false;    // the UTF-8 character being read follows an ESC
  char32_t utf8_value_ = 0;
  int utf8_left_ = 0;                                // continuation bytes still to come
  std::uint8_t utf8_low_ = 0x80, utf8_high_ = 0xBF;  // allowed range of the next byte
};

}  // namespace toerma
