/*
 * Checks the number and text helpers against fixed examples: text_to_int's typed-number rules,
 * int_to_text, the 16-bit wrap and 32-bit saturation used for stored fields, and Text's
 * 255-character cap.
 */
#include "base/numbers.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

// A result of 0 also marks rejected text: trailing or inner spaces, a lone sign or $, a stray
// letter, a decimal point, and anything past 32 bits. A leading zero stays decimal ("050" is 50),
// while "$ffffffff" keeps its 32 bits and reads as -1.
TEST(TextToInt, FollowsTheTypedNumberRules) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {
      {"42", 42},
      {"   42", 42},
      {"+7", 7},
      {"-15", -15},
      {"$1F", 31},
      {"-$10", -16},
      {"$ffffffff", -1},
      {"2147483647", 2147483647},
      {"-2147483648", INT32_MIN},
      {"2147483648", 0},
      {"42 ", 0},
      {"4 2", 0},
      {"", 0},
      {"   ", 0},
      {"-", 0},
      {"$", 0},
      {"12abc", 0},
      {"$1G", 0},
      {"050", 50},
      {"1.5", 0},
      {"$100000000", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(text_to_int(c.text), c.value);
  }
}

TEST(IntToText, PlainDigitsWithSign) {
  EXPECT_EQ(int_to_text(0), "0");
  EXPECT_EQ(int_to_text(-1234), "-1234");
  EXPECT_EQ(int_to_text(INT32_MAX), "2147483647");
}

TEST(SixteenBitValues, WrapLikeTheStoredFields) {
  EXPECT_EQ(wrap16(32767 + 1), -32768);
  EXPECT_EQ(wrap16(-32768 - 1), 32767);
  // 26·26·100 is 67600, and 67600 less 65536 leaves 2064.
  EXPECT_EQ(wrap_u16(26 * 26 * 100), 2064);
  EXPECT_EQ(saturate32(int64_t{INT32_MAX} + 1), INT32_MAX);
  EXPECT_EQ(saturate32(int64_t{INT32_MIN} - 5), INT32_MIN);
  EXPECT_EQ(saturate32(-7), -7);
}

TEST(TextType, JoiningCutsAt255) {
  const Text long_text(std::string(250, 'a'));
  const Text joined = long_text + "0123456789";
  EXPECT_EQ(joined.size(), 255u);
  // 250 characters plus ten are cut to 255, so only "01234" of the added text survives.
  EXPECT_EQ(joined.str().substr(250), "01234");
  EXPECT_EQ(Text(std::string(300, 'x')).size(), 255u);
  EXPECT_EQ(upper_case("abc-XyZ\xe9"), "ABC-XYZ\xe9");
}

}  // namespace
}  // namespace mox
