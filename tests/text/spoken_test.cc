/*
 * Checks how words are quoted: grey marks around red words by default, each colour replaceable or
 * dropped with 0, opening and closing halves for speech split across texts, and lists of lines
 * where only the first opens and only the last closes.
 */
#include "text/spoken.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mox {
namespace {

TEST(Spoken, QuotesTheWordsInTheirColourBetweenGreyMarks) {
  const struct {
    const char* what;
    Text quoted;
    Text expected;
  } cases[] = {
      {"red by default", spoken("Bad luck..."), "`7\"`4Bad luck...`7\""},
      {"codes inside the words kept", spoken("Haha`8!`4 huh`8?"), "`7\"`4Haha`8!`4 huh`8?`7\""},
      {"white words", spoken("Oh, milord.", {.words = '%'}), "`7\"`%Oh, milord.`7\""},
      {"white marks", spoken("M`8y friend`9.", {.words = '7', .marks = '%'}),
       "`%\"`7M`8y friend`9.`%\""},
      {"no codes at all", spoken("Hmf!", {.words = 0, .marks = 0}), "\"Hmf!\""},
      {"opening part", spoken_opening("Thank you, "), "`7\"`4Thank you, "},
      {"closing part", spoken_closing("sir."), "`4sir.`7\""},
      {"closing part, white", spoken_closing("Bob`4.", {.words = '%'}), "`%Bob`4.`7\""},
      {"cut at 255 with the words", spoken(std::string(260, 'a')),
       "`7\"`4" + std::string(251, 'a')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.quoted, c.expected);
  }
}

TEST(Spoken, LinesOpenOnTheFirstCloseOnTheLastAndEachNamesTheColour) {
  // Each line after the first starts with the words' colour again, and only the last carries the
  // closing mark.
  const std::vector<Text> three = spoken_lines({"one", "two", "three"});
  ASSERT_EQ(three.size(), 3u);
  EXPECT_EQ(three[0], "`7\"`4one");
  EXPECT_EQ(three[1], "`4two");
  EXPECT_EQ(three[2], "`4three`7\"");

  const std::vector<Text> plain = spoken_lines({"Hmf!", "Leave!"}, {.words = 0, .marks = 0});
  ASSERT_EQ(plain.size(), 2u);
  EXPECT_EQ(plain[0], "\"Hmf!");
  EXPECT_EQ(plain[1], "Leave!\"");

  const std::vector<Text> one = spoken_lines({"Ey, not bad..."});
  ASSERT_EQ(one.size(), 1u);
  // A single line opens and closes, exactly as spoken does.
  EXPECT_EQ(one[0], spoken("Ey, not bad..."));

  EXPECT_TRUE(spoken_lines({}).empty());
}

}  // namespace
}  // namespace mox
