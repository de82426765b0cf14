// The table of code page 437 in Unicode, its reverse look-up, and the conversions to and from
// UTF-8.
#include "base/code_page_437.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "base/utf8.h"

namespace toerma {
namespace {

// clang-format off
constexpr std::array<char32_t, 256> table = {
    // 0 to 31: the picture characters of the control codes
    0x0000, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // ☺ ☻ ♥ ♦ ♣ ♠ •
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // ◘ ○ ◙ ♂ ♀ ♪ ♫ ☼
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // ► ◄ ↕ ‼ ¶ § ▬ ↨
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // ↑ ↓ → ← ∟ ↔ ▲ ▼
    // 32 to 126: ASCII
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,  // 127 ⌂
    // 128 to 175: accented letters, currency and punctuation
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // Ç ü é â ä à å ç
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // ê ë è ï î ì Ä Å
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // É æ Æ ô ö ò û ù
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // ÿ Ö Ü ¢ £ ¥ ₧ ƒ
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // á í ó ú ñ Ñ ª º
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // ¿ ⌐ ¬ ½ ¼ ¡ « »
    // 176 to 223: shades, box drawing and blocks
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // ░ ▒ ▓ │ ┤ ╡ ╢ ╖
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // ╕ ╣ ║ ╗ ╝ ╜ ╛ ┐
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // └ ┴ ┬ ├ ─ ┼ ╞ ╟
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // ╚ ╔ ╩ ╦ ╠ ═ ╬ ╧
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // ╨ ╤ ╥ ╙ ╘ ╒ ╓ ╫
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // ╪ ┘ ┌ █ ▄ ▌ ▐ ▀
    // 224 to 255: Greek letters and mathematical signs
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // α ß Γ π Σ σ µ τ
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // Φ Θ Ω δ ∞ φ ε ∩
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // ≡ ± ≥ ≤ ⌠ ⌡ ÷ ≈
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // ° ∙ · √ ⁿ ² ■ no-break space
};

// Characters that the code page shows with the glyph of another: the glyph of 225 serves as
// beta, 230 as mu, 234 as the ohm sign, 238 as the element-of sign, 237 as the other phi.
constexpr std::array<std::pair<char32_t, std::uint8_t>, 5> look_alikes = {{
    {0x03B2, 225}, {0x03BC, 230}, {0x2126, 234}, {0x2208, 238}, {0x03D5, 237},
}};
// clang-format on

struct Entry {
  char32_t unicode;
  std::uint8_t code;
};

// The characters that the codes 1 to 31 and 127 show and those of the upper half, sorted for a
// binary search; below U+0080 every character is its own code. No character is in it twice.
constexpr std::array<Entry, 160> make_reverse_table() {
  std::array<Entry, 160> t{};
  std::size_t n = 0;
  for (std::size_t code = 1; code < 256; ++code) {
    if (code >= 0x20 && code < 0x7F) continue;
    t[n++] = {table[code], static_cast<std::uint8_t>(code)};
  }
  // Insertion sort: a library sort at compile time is not yet constexpr in every C++ library
  // this builds with, and 160 entries once at compile time cost nothing.
  for (std::size_t i = 1; i < t.size(); ++i) {
    const Entry e = t[i];
    std::size_t j = i;
    for (; j > 0 && t[j - 1].unicode > e.unicode; --j) t[j] = t[j - 1];
    t[j] = e;
  }
  return t;
}
constexpr std::array<Entry, 160> reverse = make_reverse_table();

}  // namespace

const std::array<char32_t, 256> code_page_437_unicode = table;

std::optional<std::uint8_t> code_page_437_code(char32_t c) {
  if (c < 0x80) return static_cast<std::uint8_t>(c);
  const auto it = std::lower_bound(reverse.begin(), reverse.end(), c,
                                   [](const Entry& e, char32_t u) { return e.unicode < u; });
  if (it == reverse.end() || it->unicode != c) return std::nullopt;
  return it->code;
}

std::optional<std::uint8_t> code_page_437_code_or_look_alike(char32_t c) {
  if (const auto code = code_page_437_code(c)) return code;
  for (const auto& [unicode, code] : look_alikes) {
    if (unicode == c) return code;
  }
  return std::nullopt;
}

char32_t code_page_437_character(std::uint8_t code) {
  return code < 0x80 ? char32_t{code} : table[code];
}

std::vector<std::uint8_t> code_page_437_from_utf8(std::string_view utf8, std::uint8_t missing) {
  std::vector<std::uint8_t> codes;
  std::size_t at = 0;
  while (at < utf8.size()) {
    const std::optional<char32_t> c = decode_utf8(utf8, at);
    if (!c) {
      ++at;  // each byte of a malformed sequence stands for one missing character
      codes.push_back(missing);
    } else {
      codes.push_back(code_page_437_code_or_look_alike(*c).value_or(missing));
    }
  }
  return codes;
}

std::string utf8_from_code_page_437(std::span<const std::uint8_t> codes) {
  std::string out;
  for (std::uint8_t code : codes) append_utf8(out, code == 0 ? U' ' : table[code]);
  return out;
}

std::string json_string_from_cp437(std::string_view codes) {
  std::string out = "\"";
  for (const char ch : codes) {
    const auto code = static_cast<std::uint8_t>(ch);
    if (code == '"' || code == '\\') {
      out += '\\';
      out += ch;
    } else if (code < 0x20 || code == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      out += escape;
    } else if (code < 0x80) {
      out += ch;
    } else {
      append_utf8(out, code_page_437_character(code));
    }
  }
  return out + "\"";
}

}  // namespace toerma
