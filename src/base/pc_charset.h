// The PC character set (code page 437) against Unicode, for callers whose
// terminals speak UTF-8: what each upper byte (128-255) stands for, and
// UTF-8 both ways. The lower half is ASCII and passes as it is, control
// characters included. For the sysop's console, also what the PC screen
// draws for every byte, the control characters among them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mox {

// The code point PC byte `byte` shows in the upper half (128-255); a byte
// below 128 is its own code point.
char32_t pc_upper_code_point(uint8_t byte);

// The PC byte that shows `code_point`: itself below 128, one of the upper
// half when the PC set has the character; nothing otherwise.
std::optional<uint8_t> pc_byte_for(char32_t code_point);

// UTF-8 of one code point (at most U+10FFFF).
std::string utf8_of(char32_t code_point);

// UTF-8 for PC character `ch` as the PC screen draws it: the upper half as
// pc_upper_code_point, the control characters (1-31) and DEL as their
// glyphs, where a terminal would act on them, and 0 as a blank.
std::string_view pc_char_to_utf8(uint8_t ch);

// PC bytes as UTF-8: bytes below 128 unchanged, the upper half as their characters.
std::string pc_to_utf8(std::string_view pc_bytes);

// Reads UTF-8 a byte at a time. A malformed sequence (a stray continuation
// byte, a sequence broken off, an overlong form, a surrogate, a byte that
// never starts a sequence) gives one kReplacement and decoding goes on.
class Utf8Decoder {
 public:
  static constexpr char32_t kReplacement = 0xFFFD;

  // Appends what `byte` completes to `out`: nothing while a sequence is
  // unfinished, one code point, or a kReplacement and the byte's own result
  // when it breaks off a sequence.
  void feed(uint8_t byte, std::u32string& out);
  bool in_sequence() const { return expected_ > 0; }

 private:
  void start(uint8_t byte, std::u32string& out);

  char32_t code_point_ = 0;
  char32_t least_ = 0;  // the smallest code point the sequence's length may carry
  int expected_ = 0;    // continuation bytes still to come
};

}  // namespace mox
