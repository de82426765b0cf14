// UTF-8, the form of every text that comes from outside (program texts, key scripts, typed
// characters) and that goes out to a host: decoding one character strictly and encoding one.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace toerma {

// Decodes the character at text[at] (at < text.size()) and moves `at` past it. A malformed
// sequence gives nothing and leaves `at` where it was: a continuation byte without a lead, a
// byte that never leads, a sequence cut short or broken by a byte that does not continue it, an
// overlong form, a surrogate, or a value past U+10FFFF.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& at);

// The byte-order mark that some editors put at the start of a UTF-8 text (U+FEFF); a text that
// starts with it is read without it.
inline constexpr std::string_view utf8_byte_order_mark = "\xEF\xBB\xBF";

// Appends the UTF-8 form of a character (at most U+10FFFF, no surrogate) to `out`.
void append_utf8(std::string& out, char32_t c);

}  // namespace toerma
