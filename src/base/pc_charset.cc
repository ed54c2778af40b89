/*
 * Converts between the PC character set and Unicode, and decodes UTF-8 a byte at a time. The text
 * conversions, pc_upper_code_point and pc_to_utf8, keep bytes below 128 as themselves.
 * pc_char_to_utf8, which is for drawing, goes through screen_code_point and so shows control bytes
 * and 127 as the glyphs a PC screen draws. pc_byte_for inverts only the upper-half table.
 * Utf8Decoder keeps a pending sequence between calls to feed, so input may arrive split at any
 * byte.
 */
#include "base/pc_charset.h"

#include <array>

namespace mox {

namespace {

// The upper half of the PC character set: accented letters, currency signs,
// box lines, blocks and shades, Greek letters and mathematical signs.
// clang-format off
constexpr std::array<char32_t, 128> kUpperHalf{
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128-135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136-143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144-151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160-167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176-183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200-207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208-215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216-223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224-231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232-239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240-247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248-255
};
// clang-format on

// What the PC screen shows for the control bytes, where a terminal would act
// on them; 0 shows as a blank.
constexpr std::array<char16_t, 32> kControlGlyphs{
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022, 0x25D8, 0x25CB, 0x25D9,
    0x2642, 0x2640, 0x266A, 0x266B, 0x263C, 0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7,
    0x25AC, 0x21A8, 0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
constexpr char16_t kDeleteGlyph = 0x2302;

// The code point a PC character shows on the screen.
char32_t screen_code_point(uint8_t ch) {
  // Bytes 0 to 31 take their glyph from kControlGlyphs and 127 takes its own; all others go
  // through the character set.
  if (ch < kControlGlyphs.size()) return kControlGlyphs[ch];
  if (ch == 127) return kDeleteGlyph;
  return pc_upper_code_point(ch);
}

}  // namespace

char32_t pc_upper_code_point(uint8_t byte) {
  // Byte 0x80 reads entry 0 of kUpperHalf, and 0xFF reads entry 127.
  return byte < 0x80 ? byte : kUpperHalf[byte - 0x80];
}

std::optional<uint8_t> pc_byte_for(char32_t code_point) {
  if (code_point < 0x80) return static_cast<uint8_t>(code_point);
  // A linear search of the 128 entries; a code point found in neither half, a control glyph
  // included, gives nothing.
  for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
    if (kUpperHalf[i] == code_point) return static_cast<uint8_t>(0x80 + i);
  }
  return std::nullopt;
}

std::string utf8_of(char32_t cp) {
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    // For example 0xE9: 0xC0 | 3 gives 0xC3, then 0x80 | 0x29 gives 0xA9.
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string_view pc_char_to_utf8(uint8_t ch) {
  // Made once: the console's view looks up every character it draws.
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> made;
    for (std::size_t i = 0; i < made.size(); ++i)
      made[i] = utf8_of(screen_code_point(static_cast<uint8_t>(i)));
    return made;
  }();
  return table[ch];
}

std::string pc_to_utf8(std::string_view pc_bytes) {
  std::string out;
  out.reserve(pc_bytes.size());
  for (const char c : pc_bytes) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte < 0x80) {
      // Unlike pc_char_to_utf8, control bytes and 127 pass through unchanged.
      out += c;
    } else {
      out += utf8_of(kUpperHalf[byte - 0x80]);
    }
  }
  return out;
}

void Utf8Decoder::feed(uint8_t byte, std::u32string& out) {
  if (expected_ == 0) return start(byte, out);
  // A byte that is not a continuation cuts the pending sequence short: one replacement stands for
  // it, then the byte starts afresh rather than being lost.
  if ((byte & 0xC0) != 0x80) {
    expected_ = 0;
    out += kReplacement;
    return start(byte, out);
  }
  code_point_ = (code_point_ << 6) | (byte & 0x3F);
  if (--expected_ > 0) return;
  const bool surrogate = code_point_ >= 0xD800 && code_point_ <= 0xDFFF;
  // Overlong forms, values past 0x10FFFF and surrogates give one replacement each; e.g. C0 80
  // builds 0, which is below its least_ of 0x80.
  out += (code_point_ < least_ || code_point_ > 0x10FFFF || surrogate) ? kReplacement : code_point_;
}

void Utf8Decoder::start(uint8_t byte, std::u32string& out) {
  if (byte < 0x80) {
    out += byte;
  } else if ((byte & 0xE0) == 0xC0) {
    code_point_ = byte & 0x1F;
    // least_ is the smallest value a sequence this long may encode, so anything smaller is caught
    // as overlong.
    least_ = 0x80;
    expected_ = 1;
  } else if ((byte & 0xF0) == 0xE0) {
    code_point_ = byte & 0x0F;
    least_ = 0x800;
    expected_ = 2;
  } else if ((byte & 0xF8) == 0xF0) {
    code_point_ = byte & 0x07;
    least_ = 0x10000;
    expected_ = 3;
  } else {
    out += kReplacement;  // a continuation byte out of place, or 0xF8-0xFF
  }
}

}  // namespace mox
