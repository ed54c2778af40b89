// The PC character set against Unicode: every upper character both ways, and
// UTF-8 that is not what it should be.
#include "base/pc_charset.h"

#include <gtest/gtest.h>

#include <set>

namespace mox {
namespace {

std::u32string decode(std::string_view bytes) {
  Utf8Decoder decoder;
  std::u32string out;
  for (const char c : bytes)
    decoder.feed(static_cast<uint8_t>(c), out);
  return out;
}

TEST(PcCharsetTest, EveryUpperCharacterGoesToUtf8AndComesBack) {
  std::set<char32_t> seen;
  for (int byte = 128; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    const char32_t cp = pc_upper_code_point(static_cast<uint8_t>(byte));
    EXPECT_GE(cp, 0xA0u);  // never ASCII, never a control character
    EXPECT_TRUE(seen.insert(cp).second) << "shown by two bytes";
    const std::string utf8 = pc_to_utf8(std::string(1, static_cast<char>(byte)));
    // The console's view shows the same character the caller gets.
    EXPECT_EQ(utf8, pc_char_to_utf8(static_cast<uint8_t>(byte)));
    EXPECT_EQ(decode(utf8), std::u32string(1, cp));
    EXPECT_EQ(pc_byte_for(cp), std::optional<uint8_t>(static_cast<uint8_t>(byte)));
  }
}

TEST(PcCharsetTest, KnownCharactersAndTheAsciiHalf) {
  EXPECT_EQ(pc_upper_code_point(0xB3), U'\u2502');  // the box line of the help line
  EXPECT_EQ(pc_upper_code_point(0xC9), U'\u2554');
  EXPECT_EQ(pc_upper_code_point(0x9B), U'\u00A2');
  EXPECT_EQ(pc_upper_code_point(0xE1), U'\u00DF');
  EXPECT_EQ(pc_to_utf8("\x1b[1;32mA\r\n\xb3"), "\x1b[1;32mA\r\n\xe2\x94\x82");
  EXPECT_EQ(pc_byte_for(U'A'), std::optional<uint8_t>('A'));
  EXPECT_EQ(pc_byte_for(U'\u20AC'), std::nullopt);  // the euro sign is not in the set
  EXPECT_EQ(pc_byte_for(U'\U0001F600'), std::nullopt);
}

TEST(PcCharsetTest, MalformedUtf8GivesOneReplacementEachAndDecodingGoesOn) {
  constexpr char32_t R = Utf8Decoder::kReplacement;
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string expected;
  };
  const Case cases[] = {
      {"a stray continuation byte",
       "\x80"
       "A",
       {R, U'A'}},
      {"a sequence broken off by ASCII",
       "\xe2\x94"
       "A",
       {R, U'A'}},
      {"a sequence broken off by another", "\xc3\xc3\xa9", {R, U'\u00E9'}},
      {"an overlong slash", "\xc0\xaf", {R}},
      {"an overlong three-byte form", "\xe0\x80\xaf", {R}},
      {"a surrogate", "\xed\xa0\x80", {R}},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", {R}},
      {"a byte that starts nothing",
       "\xff"
       "B",
       {R, U'B'}},
      {"four bytes", "\xf0\x9f\x98\x80", {U'\U0001F600'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.expected);
  }
}

}  // namespace
}  // namespace mox
