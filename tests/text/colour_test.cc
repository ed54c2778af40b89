/*
 * Checks that each backtick code and colour number gives its ANSI sequence, that expansion drops
 * undefined codes and cuts at 255, and that format_number writes digits bright green with plain
 * green commas.
 */
#include "text/colour.h"

#include <gtest/gtest.h>

#include "text/number_format.h"

namespace mox {
namespace {

TEST(ColourCodes, EveryDefinedCodeGivesItsSequence) {
  const struct {
    const char* code;
    const char* sequence;
  } cases[] = {
      {"`.", "\x1b[0;30m"},   {"`1", "\x1b[0;34m"}, {"`2", "\x1b[0;32m"}, {"`3", "\x1b[0;36m"},
      {"`4", "\x1b[0;31m"},   {"`5", "\x1b[0;35m"}, {"`6", "\x1b[0;33m"}, {"`7", "\x1b[0m"},
      {"`8", "\x1b[1;30m"},   {"`9", "\x1b[1;34m"}, {"`0", "\x1b[1;32m"}, {"`!", "\x1b[1;36m"},
      {"`@", "\x1b[1;31m"},   {"`#", "\x1b[1;35m"}, {"`$", "\x1b[1;33m"}, {"`%", "\x1b[1;37m"},
      {"`)", "\x1b[0;5;31m"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(expand_colour_codes(c.code), c.sequence);
  }
}

TEST(ColourCodes, SequencesByColourNumber) {
  // Above 15 a colour blinks: 23 is 16 plus grey 7, 31 is 16 plus white 15; 32 is out of range and
  // gives nothing.
  EXPECT_EQ(colour_sequence(23), "\x1b[0;5;37m");
  EXPECT_EQ(colour_sequence(31), "\x1b[1;5;37m");
  EXPECT_EQ(colour_sequence(15), "\x1b[1;37m");
  EXPECT_EQ(colour_sequence(32), "");
}

TEST(ColourCodes, ExpansionKeepsTextAndDropsUndefinedCodes) {
  EXPECT_EQ(expand_colour_codes("`4A`7"), "\x1b[0;31mA\x1b[0m");
  EXPECT_EQ(expand_colour_codes("a`zb"), "ab");
  EXPECT_EQ(expand_colour_codes("end`"), "end");
  EXPECT_EQ(expand_colour_codes("``2x"), "2x");  // the second backtick is the code character
  // Expansion cuts at 255, even inside a sequence.
  const Text expanded = expand_colour_codes(std::string(250, 'a') + "`4b");
  EXPECT_EQ(expanded.size(), 255u);
  EXPECT_EQ(expanded.str().substr(250), "\x1b[0;3");
}

TEST(FormatNumber, BrightDigitsWithGreenCommas) {
  const struct {
    int32_t n;
    const char* text;
  } cases[] = {
      {0, "`00`2"},
      {999, "`0999`2"},
      {-100, "`0-100`2"},
      {1234, "`01`2,`0234`2"},
      {-1000, "`0-1`2,`0000`2"},
      {-123456, "`0-123`2,`0456`2"},
      {1234567, "`01`2,`0234`2,`0567`2"},
      {INT32_MAX, "`02`2,`0147`2,`0483`2,`0647`2"},
      {INT32_MIN, "`0-2`2,`0147`2,`0483`2,`0648`2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.n);
    EXPECT_EQ(format_number(c.n), c.text);
  }
}

}  // namespace
}  // namespace mox
