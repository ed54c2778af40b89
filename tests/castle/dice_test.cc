/*
 * Plays One-eye's dice game in the tavern with scripted keystrokes and scripted die faces, then
 * checks gold, hit points, the stored record, the news file and the exact text shown. The
 * fixture's dice helper turns each roll into two draws of bound 6, and tests assert that every
 * scripted draw and key was used, so an extra or missing roll fails. Wagers are read as typed,
 * including leading zeros and $-prefixed hex, and anything outside 1 to 500 is refused or quits. A
 * caller who loses more than they hold is beaten by a blow drawn from one and a half times their
 * hit points, which may kill them for the day with news and an experience loss.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <utility>

#include "castle/tavern.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::ScriptExhausted;
using testing::visible;

const char* const kAnotherRound = "\"'nuther round?\"";
const char* const kYesOrNo = "  Yes or No [Y/N]  ";

struct DiceTest : testing::VisitFixture {
  // Scripts the dice of the rolls to come, each die as its face 1 to 6.
  void dice(std::initializer_list<std::pair<int, int>> rolls) {
    for (const auto& [first, second] : rolls) {
      random.then(6, static_cast<uint16_t>(first - 1));
      random.then(6, static_cast<uint16_t>(second - 1));
    }
  }
  std::string shown_text() const { return visible(door.output()); }
  bool said(const std::string& text) const { return shown_text().find(text) != std::string::npos; }
  std::string news() const { return read_file(host_file("lognow.txt")); }
};

TEST_F(DiceTest, WagersOutsideTheLimitAreAskedAgainAndNothingQuits) {
  // After the three refused wagers, zero, an empty line, plain text and $0 all end the game the
  // same way.
  for (const char* quit : {"0", "", "abc", "$0"}) {
    SCOPED_TRACE(quit);
    door.clear_output();
    door.type(std::string("501\r-1\r1000\r") + quit + "\r");
    play_dice(visit);  // no draw is scripted: none may happen
    EXPECT_EQ(door.keys_left(), 0u);
    // Gold is unchanged because no wager was ever taken.
    EXPECT_EQ(visit.player.gold, 1000);
    EXPECT_EQ(shown_text(),
              "One-eye looks up at you and asks what you'd like to wager.\r\n"
              "House limit: 500gp  enter 0 to quit.  \r\n"
              " \r\n: 501\r\n\"That ain't gon' cut it.\"\r\n"
              " \r\n: -1\r\n\"That ain't gon' cut it.\"\r\n"
              " \r\n: 1000\r\n\"That ain't gon' cut it.\"\r\n"
              " \r\n: " +
                  std::string(quit) +
                  "\r\n\"Next time you get some money, come round again.\"\r\n");
  }
}

TEST_F(DiceTest, SevenOrElevenFirstWinsTheWagerAsTyped) {
  const struct {
    std::pair<int, int> roll;
    const char* typed;
    int32_t gold, gold_after;
  } cases[] = {
      {{3, 4}, "050", 1000, 1050},  // paid out as typed, counted as 50
      {{5, 6}, "500", 0, 500},      // no gold needed to play
      {{6, 1}, "$1F4", 7, 507},
      {{4, 3}, "100", 2147483600, 2147483647},  // a full purse stays full, never wraps
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    door.clear_output();
    visit.player.gold = c.gold;
    dice({c.roll});
    // The wager, Enter, then N to decline another round.
    door.type(std::string(c.typed) + "\rn");
    play_dice(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    // The payout message repeats the wager as typed, so 050 and $1F4 appear verbatim although 50
    // and 500 are paid.
    EXPECT_TRUE(said("You roll a " + std::to_string(c.roll.first) + " and a " +
                     std::to_string(c.roll.second) +
                     ".\r\n\"Ey, not bad...\"\r\n \r\nOne-eye grunts at you, and pays out your " +
                     c.typed + " gold.\r\n" + kAnotherRound + "\r\n\r\n" + kYesOrNo + "\r\n"));
  }
}

TEST_F(DiceTest, TwoOrTwelveFirstLosesWhatTheCallerCanPay) {
  const struct {
    std::pair<int, int> roll;
    int32_t wager, gold, gold_after;
  } cases[] = {
      {{1, 1}, 100, 1000, 900}, {{6, 6}, 500, 500, 0},  // all the caller has
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wager);
    door.clear_output();
    visit.player.gold = c.gold;
    dice({c.roll});
    door.type(std::to_string(c.wager) + "\rn");
    play_dice(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    // Losing a wager the caller can pay costs no hit points.
    EXPECT_EQ(visit.player.hit_points, 20);
    EXPECT_TRUE(
        said("\"Bad luck...\"\r\nOne-eye holds out his hand, and you hand him the gold.\r\n" +
             std::string(kAnotherRound) + "\r\n\r\n" + kYesOrNo));
  }
}

TEST_F(DiceTest, ThePointGameRollsUntilThePointOrASevenOrEleven) {
  // The first roll's sum becomes the point. Later rolls continue on any other sum, 12 included,
  // win on the point, and lose on 7 or 11.
  const struct {
    const char* name;
    std::initializer_list<std::pair<int, int>> rolls;
    const char* lines;  // the rolls after the first
    int32_t gold_after;
  } cases[] = {
      {"point made",
       {{1, 3}, {2, 3}, {6, 6}, {3, 1}},
       "You roll a 2 and a 3.   \"Got a 5, lookin fer a 4.\" \r\n"
       "You roll a 6 and a 6.   \"Got a 12, lookin fer a 4.\" \r\n"
       "You roll a 3 and a 1.   \"Gotz it!\" \r\n"
       "One-eye grunts at you, and pays out your 100 gold.\r\n",
       1100},
      {"seven",
       {{5, 5}, {4, 3}},
       "You roll a 4 and a 3.   \"Bomp! Wrong Answer!\" \r\n\"Bad luck...\"\r\n",
       900},
      {"eleven loses too",
       {{4, 4}, {2, 2}, {5, 6}},
       "You roll a 2 and a 2.   \"Got a 4, lookin fer a 8.\" \r\n"
       "You roll a 5 and a 6.   \"Bomp! Wrong Answer!\" \r\n\"Bad luck...\"\r\n",
       900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    door.clear_output();
    visit.player.gold = 1000;
    dice(c.rolls);
    door.type("100\rn");
    play_dice(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    // The first roll is shown without the quoted commentary that follows each later roll.
    const auto first = *c.rolls.begin();
    EXPECT_TRUE(said("You roll a " + std::to_string(first.first) + " and a " +
                     std::to_string(first.second) + ".\r\n" + c.lines));
    EXPECT_TRUE(said(std::string(kAnotherRound) + "\r\n\r\n" + kYesOrNo));
  }
}

TEST_F(DiceTest, AnotherRoundStartsAFreshGame) {
  // A win on 7, then a loss on 2.
  dice({{3, 4}, {1, 1}});
  // 20 is won, Y starts another game, 30 is lost and N stops: 1000 + 20 - 30 = 990.
  door.type("20\ry30\rn");
  play_dice(visit);
  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(visit.player.gold, 1000 + 20 - 30);
  // Each game starts on a cleared screen with One-eye's greeting.
  const std::string& out = door.output();
  std::size_t clears = 0;
  for (std::size_t at = out.find("\x1b[2J"); at != std::string::npos;
       at = out.find("\x1b[2J", at + 1))
    ++clears;
  EXPECT_EQ(clears, 2u);
  EXPECT_TRUE(said("pays out your 20 gold."));
  EXPECT_TRUE(said(": 30\r\nYou roll a 1 and a 1.\r\n\"Bad luck...\""));
}

TEST_F(DiceTest, ACallerWhoCannotPayIsBeatenAndMaySurvive) {
  const struct {
    // hit_points_after is hit_points less draw + 1. After a point game the Y/N prompt is a shorter
    // line than after a first roll.
    const char* name;
    std::initializer_list<std::pair<int, int>> rolls;
    int16_t hit_points;
    uint16_t bound, draw;
    int16_t hit_points_after;
    const char* prompt;
  } cases[] = {
      {"first roll", {{1, 1}}, 10, 15, 8, 1, kYesOrNo},  // a blow of 9 of at most 15
      {"point game", {{2, 2}, {3, 4}}, 10, 15, 0, 9, "    [Y/N]  "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    door.clear_output();
    // 499 gold against a wager of 500 means the loss cannot be paid, so the blow follows and no
    // gold is taken.
    visit.player.gold = 499;
    visit.player.hit_points = c.hit_points;
    dice(c.rolls);
    // The blow's draw is scripted after the dice draws, in the order the game asks for them.
    random.then(c.bound, c.draw);
    door.type("500\rn");
    play_dice(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(visit.player.gold, 499);  // the gold is not touched
    EXPECT_EQ(visit.player.hit_points, c.hit_points_after);
    EXPECT_EQ(visit.player.dead, 0);
    EXPECT_TRUE(said(" \r\nOne-eye hits you for " + std::to_string(c.draw + 1) +
                     " damage.\r\nOne-eye blinks, and sits down, content.\r\n" + kAnotherRound +
                     "\r\n\r\n" + c.prompt));
    EXPECT_EQ(news(), "");
  }
}

TEST_F(DiceTest, TheBlowIsDrawnFromOneAndAHalfTimesTheHitPoints) {
  // Each bound is hit points times 3 plus 1, halved: 1 gives 2, 3 gives 5, 11 gives 17, and 32767
  // gives 49151, which needs more than 16 signed bits.
  const struct {
    int16_t hit_points;
    uint16_t bound;
  } cases[] = {{1, 2}, {3, 5}, {10, 15}, {11, 17}, {32767, 49151}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.hit_points);
    visit.player.gold = 0;
    visit.player.hit_points = c.hit_points;
    dice({{1, 1}});
    random.then(c.bound, 0);  // a blow of 1
    door.type("1\rn");
    // A single hit point cannot survive the blow of 1, so the visit ends.
    if (c.hit_points == 1) {
      expect_visit_ends([&] { play_dice(visit); });
    } else {
      play_dice(visit);
      EXPECT_EQ(visit.player.hit_points, c.hit_points - 1);
    }
    EXPECT_EQ(random.left(), 0u);
  }
}

// Rows with bound 0 are callers at 0 hit points or below. tail ends the news line, with ! after a
// first roll and / after a point game.
struct DeathCase {
  const char* name;
  std::initializer_list<std::pair<int, int>> rolls;
  int16_t hit_points;
  uint16_t bound, draw;
  int16_t hit_points_after;
  const char* tail;
};

// hit_points_after is hit points less the blow, except at -32768, which stays there rather than
// wrapping to 32767.
const DeathCase kDeaths[] = {
    {"first roll", {{6, 6}}, 10, 15, 9, 0, "`9 in `4G`7ravenholt `9 for not paying up!"},
    {"point game", {{1, 2}, {6, 5}}, 10, 15, 14, -5, "`9 in `4G`7ravenholt `9 for not paying up/"},
    {"one hit point", {{1, 1}}, 1, 2, 0, 0, "`9 in `4G`7ravenholt `9 for not paying up!"},
    // A caller already at 0 or below takes a blow of 1, never a wrapped one.
    {"no hit points", {{1, 1}}, 0, 0, 0, -1, "`9 in `4G`7ravenholt `9 for not paying up!"},
    {"below zero", {{1, 1}}, -7, 0, 0, -8, "`9 in `4G`7ravenholt `9 for not paying up!"},
    {"the lowest", {{1, 1}}, -32768, 0, 0, -32768, "`9 in `4G`7ravenholt `9 for not paying up!"},
};

TEST_F(DiceTest, ABlowToNothingKillsForTheDay) {
  for (const DeathCase& c : kDeaths) {
    SCOPED_TRACE(c.name);
    testing::write_file(host_file("lognow.txt"), "");
    door.clear_output();
    visit.player.gold = 10;
    visit.player.hit_points = c.hit_points;
    visit.player.experience = 1239;
    visit.player.dead = 0;
    dice(c.rolls);
    random.then(c.bound, c.draw);
    // A wager of 11 against 10 gold, Enter, then K for the pause after the death text.
    door.type("11\rk");
    expect_visit_ends([&] { play_dice(visit); });
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    const PlayerRecord stored = stored_player("Alice");
    EXPECT_EQ(stored.dead, PlayerRecord::kDead);
    // Ten percent of 1239 is taken with the fraction dropped: 1239 - 123 = 1116.
    EXPECT_EQ(stored.experience, 1239 - 123);
    EXPECT_EQ(stored.hit_points, c.hit_points_after);
    // The unpaid wager leaves the gold at 10.
    EXPECT_EQ(stored.gold, 10);
    EXPECT_TRUE(said("One-eye hits you for " + std::to_string(c.draw + 1) +
                     " damage.\r\n"
                     "With one shot, One-eye knocked you clean past the realm of\r\n"
                     "the living.  Catch ya tomorrow....\r\n"
                     "You also lose 10 percent of your experience.\r\n<MORE>"));
    EXPECT_EQ(news(), "`.  `9One`7-`9Eye killed Alice" + std::string(c.tail) +
                          "\r\n`.                                `2-`0=`2-`0=`2-`0=`2-\r\n");
  }
}

TEST_F(DiceTest, OnlyTheFirstRollsDeathIsNewsBeforeThePause) {
  const struct {
    DeathCase death;
    bool news_first;
  } cases[] = {{kDeaths[0], true}, {kDeaths[1], false}};
  for (const auto& [c, news_first] : cases) {
    SCOPED_TRACE(c.name);
    testing::write_file(host_file("lognow.txt"), "");
    visit.player.gold = 10;
    visit.player.hit_points = c.hit_points;
    visit.player.dead = 0;
    visit.player.experience = 1000;
    dice(c.rolls);
    random.then(c.bound, c.draw);
    door.type("11\r");  // the line drops at the pause
    // The door throws ScriptExhausted when the pause asks for a key the script does not have.
    EXPECT_THROW(play_dice(visit), ScriptExhausted);
    // A first-roll death writes its news before the pause and a point-game death after it, so only
    // the first is on file.
    EXPECT_EQ(!news().empty(), news_first);
    // Neither death is applied to the in-memory record before the pause.
    EXPECT_EQ(visit.player.dead, 0);
    EXPECT_EQ(visit.player.experience, 1000);
  }
}

}  // namespace
}  // namespace mox
