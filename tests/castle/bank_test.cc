/*
 * Tests the bank, reached from the market with 'y': the balance screen, deposits and withdrawals
 * with their thanks or refusals, the teller's blow for a negative amount, and robbery, which only
 * skill class 3 may attempt. BankTest loads the visitor, who holds 1000 gold on hand and 5000 in
 * the bank, and gives him a Dagger. RobberyTest makes him a thief with 60 uses of the third skill
 * and 1005 experience. Each case scripts its own draws and keys, and checks that all are used. A
 * failed robbery ends the visit, so its result is read from the stored record.
 */
#include "castle/bank.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include "castle/market.h"
#include "data/news.h"
#include "data/visitor_file.h"
#include "support/castle_output.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"
#include "text/colour.h"
#include "text/number_format.h"

namespace mox {
namespace {

using testing::lines;
using testing::sent;

using testing::read_file;
using testing::sections_shown;
using testing::visible;

// Used to check that a balance receiving money stops at the int32 maximum instead of wrapping.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The thanks end in "sir." or "ma'am." depending on the player's sex.
constexpr const char* kThanksSir = "`4sir.`7\"";
constexpr const char* kThanksMaam = "`4ma'am.`7\"";
constexpr const char* kNotOnHand = "`7\"`4I am afraid you do not have that much money on hand.`7\"";
constexpr const char* kNotInAccount =
    "`7\"`4I am afraid you do not have that much money in that account.`7\"";

struct BankTest : testing::VisitFixture {
  BankTest() {
    // Scripts one draw with bound 10 answering 0 ahead of the draws each test adds.
    random.then(10, 0);
    load_visitor(visit);
    visit.player.weapon_name = "Dagger";
  }
  // The day's news is read back from the host's lognow.txt.
  std::string news() const { return read_file(host_file("lognow.txt")); }
  std::vector<std::string> shown_sections() const { return sections_shown(door.output()); }
};

using Sections = std::vector<std::string>;

TEST_F(BankTest, TheBankStandsInTheMarketAndShowsBothBalances) {
  visit.player.gold = 1234567;
  // 'y' enters the bank, '?' redraws it, the first 'r' returns to the market and the second leaves
  // the market.
  door.type("y?rr");
  visit_market(visit);
  EXPECT_EQ(shown_sections(), (Sections{"MARKETR", "BANK", "BANK", "MARKETR"}));
  // Digits are coloured `0 and commas `2, and the bank line follows on the same row after four
  // spaces.
  const std::string balances =
      lines({"Gold on Hand: `01`2,`0234`2,`0567`2"
             "    Gold in Bank: `05`2,`0000`2",
             ""});
  EXPECT_THAT(door.output(), testing::HasSubstr("[[BANK]]\r\n" + balances));
  EXPECT_THAT(visible(door.output()),
              testing::HasSubstr("Gold on Hand: 1,234,567    Gold in Bank: 5,000\r\n\r\n\r\n"
                                 "  Ye Olde Bank  (? for Menu)\r\n  (D,R,W,V)\r\n"));
  // The section, the balances and the prompt leave as one text.
  const auto screen = std::find_if(
      door.texts().begin(), door.texts().end(),
      [](const std::string& text) { return text.find("[[BANK]]") != std::string::npos; });
  ASSERT_NE(screen, door.texts().end());
  EXPECT_THAT(*screen, testing::HasSubstr(balances));
  EXPECT_TRUE(screen->ends_with(" : ")) << *screen;
  EXPECT_EQ(door.keys_left(), 0u);
}

TEST_F(BankTest, DepositsAndWithdrawals) {
  // "1" moves the whole balance, "  300" with leading spaces parses but "300 " with a trailing
  // space counts as 0, and "$10" is read as hexadecimal 16. In the last two rows only what fits
  // moves: depositing 1000 into kMax - 400 moves 400, and withdrawing 50 into a purse of kMax - 10
  // moves 10.
  const struct {
    char key;
    uint8_t sex;
    int32_t gold, bank;
    const char* typed;
    int32_t gold_after, bank_after;
    const char* answer;  // the thanks' last part, or the whole refusal
  } cases[] = {
      {'D', 0, 1000, 5000, "1000", 0, 6000, kThanksSir},
      {'D', 0, 1000, 5000, "1001", 1000, 5000, kNotOnHand},
      {'D', 0, 1000, 5000, "1", 0, 6000, kThanksSir},  // 1 is all
      {'D', 0, 0, 5000, "1", 0, 5000, kThanksSir},
      {'D', 5, 1000, 5000, "2", 998, 5002, kThanksMaam},
      {'D', 0, 1000, 5000, "  300", 700, 5300, kThanksSir},
      {'D', 0, 1000, 5000, "300 ", 1000, 5000, kThanksSir},  // not a number: 0
      {'D', 0, 1000, 5000, "0", 1000, 5000, kThanksSir},
      {'W', 5, 1000, 5000, "5000", 6000, 0, kThanksMaam},
      {'W', 0, 1000, 5000, "5001", 1000, 5000, kNotInAccount},
      {'W', 0, 1000, 5000, "1", 6000, 0, kThanksSir},
      {'W', 0, 1000, 0, "1", 1000, 0, kThanksSir},
      {'W', 5, 1000, 5000, "$10", 1016, 4984, kThanksMaam},
      // What would overflow the receiving balance stays where it was.
      {'D', 0, 1000, kMax - 400, "1", 600, kMax, kThanksSir},
      {'W', 0, kMax - 10, 100, "50", kMax, 90, kThanksSir},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + " " + c.typed);
    door.clear_output();
    visit.player.sex = c.sex;
    visit.player.gold = c.gold;
    visit.player.bank = c.bank;
    // The transaction key, the amount, Enter, a key for the pause, and 'r' to leave.
    door.type(std::string(1, c.key) + c.typed + "\r" + "k" + "r");
    visit_bank(visit);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.player.bank, c.bank_after);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(shown_sections(), (Sections{"BANK", "BANK"}));

    const std::string out = door.output();
    // Sex 5 is PlayerRecord::kFemale, the value the cases use for "ma'am".
    const bool maam = c.sex == PlayerRecord::kFemale;
    const std::string verb = c.key == 'D' ? "deposit" : "withdraw";
    EXPECT_THAT(
        out,
        testing::HasSubstr(
            "\x1b[2J" +
            lines({"Gold on Hand..........: " + format_number(c.gold).str(),
                   "Gold in Bank..........: " + format_number(c.bank).str()}) +
            sent("`7\"`4How much would you like to " + verb + ", ") +
            lines({maam ? "`4ma'am?`7\"     `2(1 for all)" : "`4sir?`7\"     `2(1 for all)", ""}) +
            sent("`8: `2") + c.typed + "\r\n" + lines({""})));
    // Compares pointers, so only the two thanks constants count as thanks; the refusals are
    // matched as whole lines.
    const bool thanked = c.answer == kThanksSir || c.answer == kThanksMaam;
    const std::string answer =
        thanked ? sent("`7\"`4Thank you, ") + lines({c.answer}) : lines({c.answer});
    EXPECT_THAT(out, testing::HasSubstr(answer));
    EXPECT_THAT(visible(out), testing::HasSubstr(visible(answer) + "<MORE>"));
  }
  // Ordinary transactions write no news.
  EXPECT_EQ(news(), "");
}

TEST_F(BankTest, ANegativeAmountEarnsTheTellersStick) {
  // "d-1" is punished too, so "1 for all" does not cover negative input.
  for (const char* keys : {"d-5\r", "w-5\r", "d-1\r"}) {
    SCOPED_TRACE(keys);
    door.clear_output();
    // Empties the news file each round so news() holds only this round's item.
    testing::write_file(host_file("lognow.txt"), "");
    visit.player.hit_points = 20;
    // Three 'k' answer the three pauses of the scene and 'r' leaves the market; after the beating
    // the player is put back in the market without pressing R in the bank.
    door.type(std::string("y") + keys + "kkk" + "r");
    visit_market(visit);  // back in the market without pressing R in the bank
    EXPECT_EQ(shown_sections(), (Sections{"MARKETR", "BANK", "MARKETR"}));
    // The blow leaves exactly 1 hit point from 20, and neither balance changes.
    EXPECT_EQ(visit.player.hit_points, 1);
    EXPECT_EQ(visit.player.gold, 1000);
    EXPECT_EQ(visit.player.bank, 5000);
    EXPECT_EQ(news(), news_item_lines("`7Alice`7 was SMITTEN by a bank teller in Gravenholt."));
    EXPECT_THAT(
        door.output(),
        testing::HasSubstr(lines({"`7\"`4Haha`8!`4 Thought you could trick me`8,`4 huh`8?`7\"",
                                  "`7\"`4I shall SMITE thee`8!`4  Have at`8!`7\""})));
    // Two lines, a pause, the speech, a pause, two lines, a pause.
    const std::string shown = visible(door.output());
    const std::size_t speech = shown.find("\"Haha! Thought you could trick me, huh?\"");
    ASSERT_NE(speech, std::string::npos);
    EXPECT_TRUE(shown.substr(0, speech).ends_with("\r\n<MORE>      \r\n"));
    EXPECT_THAT(shown.substr(speech),
                testing::HasSubstr("\"I shall SMITE thee!  Have at!\"\r\n<MORE>      \r\n"));
    EXPECT_EQ(door.keys_left(), 0u);
  }
}

TEST_F(BankTest, OnlyAThiefMayTryToRobTheBank) {
  // Classes 1 and 2 are turned away when they press '2', before any draw.
  for (uint8_t skill_class : {uint8_t{1}, uint8_t{2}}) {
    door.clear_output();
    visit.player.skill_class = skill_class;
    door.type("2kr");
    visit_bank(visit);  // no draw is scripted: none may happen
    EXPECT_THAT(visible(door.output()),
                testing::HasSubstr("What?  Do you think you are a thief?\r\n<MORE>"));
    EXPECT_EQ(shown_sections(), (Sections{"BANK", "BANK"}));
    EXPECT_EQ(visit.player.gold, 1000);
    EXPECT_EQ(door.keys_left(), 0u);
  }
}

struct RobberyTest : BankTest {
  RobberyTest() {
    visit.player.skill_class = 3;
    // The third entry is the thief's skill uses, which a robbery invests.
    visit.player.skill_uses = {7, 8, 60};
    visit.player.experience = 1005;
  }
};

TEST_F(RobberyTest, ThinkingBetterOfItIgnoresOtherKeysSilently) {
  // After the approach menu, 'x', '4' and '9' are ignored until '3' declines; the 'k' answers the
  // pause and 'r' leaves.
  door.type(
      "2k"
      "x49"
      "3"
      "k"
      "r");
  visit_bank(visit);
  EXPECT_THAT(
      visible(door.output()),
      testing::HasSubstr("Will you do it with 1) Brute force  2) Cunning  3) Uhh... Nevermind\r\n"
                         "Oh well... maybe you'll pull off the job tomorrow...\r\n<MORE>"));
  EXPECT_EQ(shown_sections(), (Sections{"BANK", "BANK"}));
  EXPECT_EQ(visit.player.skill_uses[2], 60);
  EXPECT_EQ(door.keys_left(), 0u);
}

TEST_F(RobberyTest, TheJobSucceedsOnlyWhenTheScoreBeatsTheTeller) {
  // The teller resists with a draw plus 5 (brute force, bound 20) or plus 9 (cunning, bound 5).
  // The score is half the invested uses plus a draw bounded by the amount invested, and only a
  // strictly higher score wins. For example, brute force with 49 gives 24 + 0 against 19 + 5 = 24,
  // a tie that fails.
  const struct {
    char method;
    const char* invested;
    uint16_t resistance_bound, resistance_draw;  // teller: draw + 5 or + 9
    uint16_t luck_draw;                          // score: invested / 2 + this
    bool succeeds;
  } cases[] = {
      {'1', "1", 20, 0, 0, false},    // 0 against 5: one use always fails
      {'1', "10", 20, 0, 0, false},   // 5 against 5: a tie fails
      {'1', "10", 20, 0, 1, true},    // 6 against 5
      {'1', "49", 20, 19, 0, false},  // 24 against 24
      {'1', "50", 20, 19, 0, true},   // 25 beats the strongest teller
      {'2', "1", 5, 0, 0, false},     // 0 against 9
      {'2', "27", 5, 4, 0, false},    // 13 against 13
      {'2', "28", 5, 4, 0, true},     // 14 beats the strongest teller
      {'2', "14", 5, 0, 2, false},    // 7 + 2 against 9
      {'2', "14", 5, 0, 3, true},     // 7 + 3 against 9
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.method == '1' ? "brute force, " : "cunning, ") + c.invested);
    door.clear_output();
    visit.player.gold = 1000;
    visit.player.skill_uses[2] = 60;
    visit.player.experience = 1005;
    visit.player.dead = 0;
    const auto invested = static_cast<uint16_t>(std::stoi(c.invested));
    // Draws come in order: the teller's resistance, then the luck draw bounded by the uses
    // invested, then the haul on success.
    random.then(c.resistance_bound, c.resistance_draw).then(invested, c.luck_draw);
    // The haul is (draw + 1) × 1000 with a bound of the level cubed, so a draw of 26 at level 3
    // pockets 27000.
    if (c.succeeds) random.then(27, 26);  // level 3: 3 * 3 * 3 possible hauls
    // '2' starts the robbery, then method and amount each follow a pause; success ends with two
    // pauses, failure with three.
    door.type(std::string("2k") + c.method + "k" + c.invested + "\r" + (c.succeeds ? "kk" : "kkk"));

    if (c.succeeds) {
      visit_bank(visit);  // back to the market without pressing R
    } else {
      // A failed robbery ends the whole visit.
      expect_visit_ends([&] { visit_bank(visit); });
    }
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(door.keys_left(), 0u);
    const std::string out = door.output();
    const std::string shown = visible(out);
    const std::string approach =
        c.method == '1'
            ? lines({"You rush the teller with your Dagger in hand,",
                     "threateningly.  She screeches and jumps back."})
            : lines({"You calmly go up to the teller and tell her that you are robbing.",
                     "the bank.  When she looks at you disbelievingly, you pat your",
                     "Dagger and smile evilly.  With a quick indrawn breath,",
                     "she raises her hand to her mouth, afraid."});
    EXPECT_THAT(shown, testing::HasSubstr(visible(approach) + "<MORE>"));
    EXPECT_THAT(out, testing::HasSubstr(
                         lines({"How many of your skill uses would you like to invest in this",
                                "enterprise?  You have 60."}) +
                         c.invested + "\r\n"));
    EXPECT_EQ(news(), "");
    if (c.succeeds) {
      EXPECT_THAT(shown, testing::HasSubstr(
                             "You quickly pocket 27000 gold, and haul your haul away.\r\n<MORE>"));
      EXPECT_EQ(visit.player.gold, 28000);
      EXPECT_EQ(visit.player.skill_uses[2], 60 - invested);
      EXPECT_EQ(visit.player.dead, 0);
      EXPECT_EQ(shown_sections(), Sections{"BANK"});
    } else {
      EXPECT_THAT(shown, testing::HasSubstr(
                             "They haul you off to the jail for the rest of the night.\r\n"
                             "<MORE>      \r\n"
                             "You're effectively dead.  Lose 10 percent of your experience for\r\n"
                             "the lousy try.\r\n<MORE>"));
      // The failure saved the record as dead with 10 percent of 1005 taken (rounded down to 905);
      // the invested uses and the gold are untouched.
      const PlayerRecord stored = stored_player("Alice");
      EXPECT_EQ(stored.dead, PlayerRecord::kDead);
      EXPECT_EQ(stored.experience, 905);
      EXPECT_EQ(stored.skill_uses[2], 60);
      EXPECT_EQ(stored.gold, 1000);
    }
  }
}

TEST_F(RobberyTest, InvestingNothingJailsInvestingTooMuchIsRefused) {
  // Zero, negative or non-numeric amounts jail the thief without a draw, while more than held is
  // refused. A count of 0xFF is printed as -1 because it is read as signed.
  const struct {
    uint8_t uses;
    const char* typed;
    bool jailed;
    const char* line;
  } cases[] = {
      {60, "0", true, "How do you think you'll be able to accomplish anything then?"},
      {60, "-3", true, "How do you think you'll be able to accomplish anything then?"},
      {60, "many", true, "How do you think you'll be able to accomplish anything then?"},
      {60, "61", false, "Yo! Lamer!  I just said you only had 60! Shaddup!"},
      {0, "1", false, "Yo! Lamer!  I just said you only had 0! Shaddup!"},
      {0xFF, "1", false, "Yo! Lamer!  I just said you only had -1! Shaddup!"},  // signed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    door.clear_output();
    visit.player.skill_uses[2] = c.uses;
    visit.player.experience = 1005;
    visit.player.dead = 0;
    // '1' picks brute force; the jail scene takes four pauses, while a refusal takes one pause
    // before 'r' leaves.
    door.type(std::string("2k1k") + c.typed + "\r" + (c.jailed ? "kkkk" : "kr"));
    if (c.jailed) {
      expect_visit_ends([&] { visit_bank(visit); });  // without a single draw
      EXPECT_EQ(stored_player("Alice").dead, PlayerRecord::kDead);
      EXPECT_EQ(stored_player("Alice").experience, 905);
    } else {
      visit_bank(visit);
      EXPECT_THAT(
          visible(door.output()),
          testing::HasSubstr(std::string(c.line) + "\r\nYou run out of the bank, confused, before "
                                                   "anyone can catch you.\r\n<MORE>"));
      EXPECT_EQ(shown_sections(), (Sections{"BANK", "BANK"}));
      EXPECT_EQ(visit.player.dead, 0);
      EXPECT_EQ(visit.player.experience, 1005);
    }
    EXPECT_THAT(visible(door.output()), testing::HasSubstr(std::string(c.line) + "\r\n"));
    EXPECT_EQ(visit.player.skill_uses[2], c.uses);
    EXPECT_EQ(door.keys_left(), 0u);
  }
}

TEST_F(RobberyTest, TheHaulGrowsWithTheCubeOfTheLevelIn16Bits) {
  // The level is cubed in 16 bits. 41 cubed is 68921, which wraps to 3385, so the largest haul is
  // 3385000. 64 cubed is 262144, which wraps to 0, and a draw from bound 0 is 0, giving 1000. A
  // purse near kMax stops at kMax.
  const struct {
    uint16_t level;
    int32_t gold;
    uint16_t bound, draw;
    const char* haul;
    int32_t gold_after;
  } cases[] = {
      {3, 1000, 27, 0, "1000", 2000},
      {41, 0, 3385, 3384, "3385000", 3385000},  // 68921 does not fit
      {64, 0, 0, 0, "1000", 1000},              // 262144 leaves a bound of 0
      {3, kMax - 500, 27, 26, "27000", kMax},   // a full purse holds no more
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level));
    door.clear_output();
    visit.player.level = c.level;
    visit.player.gold = c.gold;
    visit.player.skill_uses[2] = 60;
    // Brute force: resistance 19 + 5 = 24 against 50 / 2 + 0 = 25, so every case succeeds and
    // reaches the haul draw.
    random.then(20, 19).then(50, 0).then(c.bound, c.draw);
    door.type("2k1k50\rkk");
    visit_bank(visit);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_THAT(visible(door.output()),
                testing::HasSubstr(std::string("You quickly pocket ") + c.haul + " gold"));
  }
}

}  // namespace
}  // namespace mox
