/*
 * Checks the treasury, both reached from the inner castle and called directly, matching raw bytes
 * built with the sent and lines helpers as well as the visible text. Deposits and withdrawals move
 * gold between the player's hand and visit.visitor.treasury. An amount of 1 means all, and any
 * transfer stops at the 32-bit maximum of the receiving balance. A negative amount makes the
 * treasurer strike instead.
 */
#include "castle/treasury.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "castle/inner_castle.h"
#include "castle/sent_lines.h"
#include "data/news.h"
#include "data/visitor_file.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"
#include "text/number_format.h"

namespace mox {
namespace {

using testing::lines;
using testing::read_file;
using testing::sections_shown;
using testing::sent;
using testing::visible;

using Sections = std::vector<std::string>;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr const char* kGrunt = "The guard grunts.";
// Answers given when an amount exceeds the gold on hand or the treasury, respectively.
constexpr const char* kNotOnHand = "`7\"`4Next time try that with some REAL money!`7\"";
constexpr const char* kNotInTreasury =
    "`7\"`4What?  You think I can't read?  You don't have that much!`7\"";

// Counts matches that may overlap, since each search resumes one past the start of the last match.
std::size_t count_of(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
    ++n;
  return n;
}

struct TreasuryTest : testing::VisitFixture {
  // load_visitor takes a draw of 10, so one is queued first; the treasury balance is then set for
  // every test.
  TreasuryTest() {
    random.then(10, 0);
    load_visitor(visit);
    visit.visitor.treasury = 5000;
  }
  std::string news() const { return read_file(host_file("lognow.txt")); }
  std::vector<std::string> shown_sections() const { return sections_shown(door.output()); }
};

TEST_F(TreasuryTest, TheTreasuryLiesInTheInnerCastleAndShowsBothBalances) {
  visit.player.gold = 1234567;
  door.type("t?rr");
  visit_inner_castle(visit);
  EXPECT_EQ(shown_sections(), (Sections{"INNERCASTLE", "TREASURY", "TREASURY", "INNERCASTLE"}));
  // Digits and commas go out in different colours, which the visible text below strips.
  const std::string balances =
      lines({"Gold on Hand: `01`2,`0234`2,`0567`2"
             "    Gold in Treasury: `05`2,`0000`2",
             ""});
  EXPECT_THAT(door.output(), testing::HasSubstr("[[TREASURY]]\r\n" + balances));
  EXPECT_THAT(visible(door.output()),
              testing::HasSubstr("Gold on Hand: 1,234,567    Gold in Treasury: 5,000\r\n\r\n\r\n"
                                 "  Treasury  (? for Menu)\r\n  (D,R,W,V)\r\n"));
  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(news(), "");
}

TEST_F(TreasuryTest, DepositsAndWithdrawals) {
  const struct {
    char key;
    int32_t gold, treasury;
    const char* typed;
    int32_t gold_after, treasury_after;
    const char* answer;
  } cases[] = {
      {'D', 1000, 5000, "1000", 0, 6000, kGrunt},  // exactly the gold on hand
      {'D', 1000, 5000, "1001", 1000, 5000, kNotOnHand},
      {'D', 1000, 5000, "1", 0, 6000, kGrunt},  // 1 is all
      {'D', 0, 5000, "1", 0, 5000, kGrunt},
      {'D', 1000, 5000, "2", 998, 5002, kGrunt},
      {'D', 1000, 5000, "0", 1000, 5000, kGrunt},
      {'D', 1000, 5000, "ten", 1000, 5000, kGrunt},  // not a number: 0
      {'W', 1000, 5000, "5000", 6000, 0, kGrunt},
      {'W', 1000, 5000, "5001", 1000, 5000, kNotInTreasury},
      {'W', 1000, 5000, "1", 6000, 0, kGrunt},
      {'W', 1000, 0, "1", 1000, 0, kGrunt},
      {'W', 1000, 5000, "$10", 1016, 4984, kGrunt},
      // What would overflow the receiving balance stays where it was.
      {'D', 1000, kMax - 400, "1", 600, kMax, kGrunt},
      {'W', kMax - 10, 100, "50", kMax, 90, kGrunt},
      {'W', kMax - 10, kMax, "1", kMax, kMax - 10, kGrunt},
  };
  // With 1 meaning all, a deposit of 1 moves all 1000, while one made with no gold moves nothing.
  // An amount that isn't a number moves nothing, and "$10" is read as 16. For overflow, depositing
  // all 1000 into kMax - 400 moves 400 and keeps 600.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " " + c.typed);
    door.clear_output();
    visit.player.gold = c.gold;
    visit.visitor.treasury = c.treasury;
    // Command key, amount and Enter, then a key for the pause after the answer, then R to leave.
    door.type(std::string(1, c.key) + c.typed + "\r" + "k" + "r");
    visit_treasury(visit);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.visitor.treasury, c.treasury_after);
    EXPECT_EQ(door.keys_left(), 0u);
    // Drawn on entry, and again after the answer.
    EXPECT_EQ(shown_sections(), (Sections{"TREASURY", "TREASURY"}));

    // Only the deposit leaves an empty line under the balances.
    const std::string question =
        c.key == 'D'
            ? lines({"", "`7\"`4Ey? Deposit, eh?  How much?`7\"     `2(1 for all)"})
            : lines({"`7\"`4Huh?  Oh, you want your money?  How much?`7\"     `2(1 for all)"});
    // The exact bytes are the cleared screen, both balances and the question, then an empty line,
    // the colon prompt and the echoed amount, then an empty line and the answer.
    EXPECT_THAT(
        door.output(),
        testing::HasSubstr("\x1b[2J" +
                           lines({"Gold on Hand..........: " + format_number(c.gold).str(),
                                  "Gold in Royal Treasury: " + format_number(c.treasury).str()}) +
                           question + lines({""}) + sent("`8: `2") + c.typed + "\r\n" +
                           lines({""}) + lines({c.answer})));
    EXPECT_THAT(visible(door.output()), testing::HasSubstr(visible(sent(c.answer)) + "\r\n<MORE>"));
    // The balances, the question and its prompt leave as one text.
    const std::string asked =
        "\x1b[2J" + lines({"Gold on Hand..........: " + format_number(c.gold).str()});
    // The door records each text sent; one of them must start with the cleared screen and balances
    // and end at the prompt.
    EXPECT_TRUE(std::any_of(door.texts().begin(), door.texts().end(), [&](const std::string& text) {
      return text.find(asked) != std::string::npos &&
             text.ends_with(question + lines({""}) + sent("`8: `2"));
    }));
  }
  EXPECT_EQ(news(), "");
}

TEST_F(TreasuryTest, ANegativeAmountEarnsTheGuardsSword) {
  // Either command with a negative amount; the keys then pass three pauses.
  for (const char* keys : {"d-5\r", "w-1\r"}) {
    SCOPED_TRACE(keys);
    door.clear_output();
    testing::write_file(host_file("lognow.txt"), "");
    visit.player.hit_points = 20;
    door.type(std::string("t") + keys + "kkk" + "r");
    visit_inner_castle(visit);  // back in the inner castle without pressing R
    EXPECT_EQ(shown_sections(), (Sections{"INNERCASTLE", "TREASURY", "INNERCASTLE"}));
    // The strike leaves 1 of 20 hit points and moves no gold.
    EXPECT_EQ(visit.player.hit_points, 1);
    EXPECT_EQ(visit.player.gold, 1000);
    EXPECT_EQ(visit.visitor.treasury, 5000);
    EXPECT_EQ(news(), news_item_lines("`7Alice`7 got WHACKED by the Treasurer in Gravenholt."));
    EXPECT_THAT(
        door.output(),
        testing::HasSubstr(lines({"`7\"`4Haha`8!`4 Thought you could trick me`8,`4 huh`8?`7\"",
                                  "`7\"`4I shall SMITE thee`8!`4  Have at`8!`7\""})));
    // Two lines, a pause, the speech, a pause, two lines, a pause.
    const std::string shown = visible(door.output());
    const std::size_t speech = shown.find("\"Haha! Thought you could trick me, huh?\"\r\n");
    ASSERT_NE(speech, std::string::npos);
    // Exactly one pause comes before the speech, one after it, and one at the end.
    EXPECT_EQ(count_of(shown.substr(0, speech), "<MORE>"), 1u);
    EXPECT_THAT(shown.substr(speech),
                testing::HasSubstr("\"I shall SMITE thee!  Have at!\"\r\n<MORE>"));
    EXPECT_EQ(count_of(shown, "<MORE>"), 3u);
    // The usual answer never follows.
    EXPECT_EQ(shown.find("The guard grunts."), std::string::npos);
    EXPECT_EQ(door.keys_left(), 0u);
  }
}

}  // namespace
}  // namespace mox
