// The text services of the key menu.
#include "services/text_services.h"

#include <algorithm>
#include <array>

#include "base/runtime_error.h"
#include "graphics/screen.h"
#include "services/machine.h"
#include "services/program_services.h"

namespace toerma {
namespace {

// The letters of code page 437, other than a to z, that have an upper-case form there.
struct CasePair {
  std::uint8_t lower, upper;
};
constexpr std::array<CasePair, 7> accented_upper_case = {{
    {132, 142},  // ä Ä
    {148, 153},  // ö Ö
    {129, 154},  // ü Ü
    {130, 144},  // é É
    {164, 165},  // ñ Ñ
    {134, 143},  // å Å
    {135, 128},  // ç Ç
}};

// Runs at compile time. The table starts as the identity, so a code without a case pair maps to
// itself; then a to z move down by 32 (97 becomes 65) and the accented pairs overwrite their own
// entries (132 becomes 142).
constexpr std::array<std::uint8_t, 256> make_upper_case_table() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c)
    t[static_cast<std::size_t>(c)] = static_cast<std::uint8_t>(c - 32);
  for (const auto& p : accented_upper_case) t[p.lower] = p.upper;
  return t;
}
constexpr std::array<std::uint8_t, 256> upper_case_table = make_upper_case_table();

TextRoom reserve_or_fail(Machine& m, std::size_t length) {
  TextRoom room;
  if (!m.texts.reserve(static_cast<std::uint32_t>(length), room)) {
    raise_error(error::out_of_text_space);
  }
  return room;
}

// Takes the next key, sleeping while none is waiting.
std::uint8_t wait_for_one_key(Machine& m) {
  // The screen is brought up to date once per key, and only if no key was waiting; keys typed
  // ahead are returned without that work.
  bool presented = false;
  for (;;) {
    // Checked on every pass, so a break that arrives during the sleep is seen before the next key
    // is taken.
    check_break(m);
    if (auto key = m.host.keyboard.take_key()) return *key;
    if (!presented) {
      present_screen(m);
      present_text(m);
      presented = true;
    }
    switch (m.host.keyboard.wait_for_key()) {
      case KeyWait::key_ready:
        // This leaves only the switch; the loop goes round and take_key fetches the key.
        break;
      case KeyWait::close_requested:
        end_program(m);
      case KeyWait::no_more_keys:
        throw StillWaiting{};
    }
  }
}

}  // namespace

std::uint8_t upper_case_code(std::uint8_t code) {
  return upper_case_table[code];
}

// The room is reserved before the first key is taken, so a lack of text space shows before keys
// are used up. A count of 0 waits for nothing and gives an empty text.
TextValue read_keys(Machine& m, std::int16_t count) {
  if (count < 0) raise_error(error::illegal_call);
  TextRoom room = reserve_or_fail(m, static_cast<std::size_t>(count));
  std::string keys;
  keys.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) keys.push_back(static_cast<char>(wait_for_one_key(m)));
  return TextValue(std::move(keys), std::move(room), true);
}

TextValue to_upper_case(Machine& m, const TextValue& value) {
  TextRoom room = reserve_or_fail(m, value.size());
  std::string upper = value.bytes();
  std::transform(upper.begin(), upper.end(), upper.begin(), [](char c) {
    // Where char is signed, code 132 is held as -124; the cast makes it 132 again for the table.
    return static_cast<char>(upper_case_code(static_cast<std::uint8_t>(c)));
  });
  return TextValue(std::move(upper), std::move(room), true);
}

// The first differing code decides, by number and not by alphabet: "a" (97) is greater than "Z"
// (90). If one text begins the other, the shorter is less, so "AB" comes before "ABC".
int compare_text(const TextValue& left, const TextValue& right) {
  const auto a = left.codes();
  const auto b = right.codes();
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

void assign_text(Machine& m, TextValue& variable, TextValue value) {
  // Releasing first lets the new text use the old one's space. If the reservation below fails, the
  // variable is already empty.
  variable = TextValue();  // the old value is released first
  if (value.intermediate()) {
    value.keep();
    variable = std::move(value);
    return;
  }
  TextRoom room = reserve_or_fail(m, value.size());
  variable = TextValue(value.bytes(), std::move(room), false);
}

}  // namespace toerma
