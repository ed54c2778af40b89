/*
 * Checks Roscoe's emporium, which trades magic use points, held in the second skill_uses entry,
 * for gold at prices set by the visit's price mood. Pure tests pin the buy and sell prices and the
 * cap on points affordable. The other tests drive visit_emporium with keystrokes through the
 * fixture's run, which asserts that the whole script is used, that two emporium sections are drawn
 * and that the other two skill_uses entries are untouched. The buying and selling cases cover
 * refused counts, the 127-point ceiling, a signed byte read below zero and gold that would pass
 * the 32-bit maximum.
 */
#include <gtest/gtest.h>

#include "castle/emporium.h"
#include "support/castle_output.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::kMore;

using testing::sections_shown;
using Sections = std::vector<std::string>;

TEST(EmporiumPricesTest, BothPricesMoveWithTheMood) {
  // The buy price is 10000 plus 100 per point of mood and the sell price 6000 plus 40 per point.
  // Mood -67 gives 3300 and 3320, and mood -66 gives 3400 and 3360.
  const struct {
    int16_t mood;
    int32_t buy, sell;
  } cases[] = {
      {100, 20000, 10000}, {-99, 100, 2040}, {-67, 3300, 3320}, {-66, 3400, 3360}, {0, 10000, 6000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mood);
    EXPECT_EQ(emporium_buy_price(c.mood), c.buy);
    EXPECT_EQ(emporium_sell_price(c.mood), c.sell);
  }
}

TEST(EmporiumPricesTest, PointsAffordableStopAt127) {
  // The most is gold divided by price, capped at 127 less the points held. 10000000 at 10000 would
  // buy 1000, but holding 120 leaves room for 7, and holding -10 leaves room for 137.
  const struct {
    int32_t gold, price;
    int8_t points;
    int32_t most;
  } cases[] = {
      {99, 100, 0, 0},           {30000, 10000, 0, 3},    {39999, 10000, 0, 3},
      {10000000, 10000, 120, 7}, {5000000, 100, 20, 107}, {5000000, 100, 127, 0},
      {5000000, 100, -10, 137},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " at " + std::to_string(c.price));
    EXPECT_EQ(points_affordable(c.gold, c.price, c.points), c.most);
  }
}

struct EmporiumTest : testing::VisitFixture {
  // Points live in the second skill_uses byte; the first and third are set to 7 and 9 so run can
  // check they never change.
  void set_points(int8_t points) { visit.player.skill_uses = {7, static_cast<uint8_t>(points), 9}; }
  // The byte is read signed, so stored values above 127 come back negative.
  int8_t points() const { return static_cast<int8_t>(visit.player.skill_uses[1]); }
  void run(const std::string& keys) {
    door.clear_output();
    door.type(keys);
    visit_emporium(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(sections_shown(door.output()), Sections(2, "EMPORIUM"));
    // Only the second class's uses are traded.
    EXPECT_EQ(visit.player.skill_uses[0], 7);
    EXPECT_EQ(visit.player.skill_uses[2], 9);
  }
  bool shown_has(const std::string& text) const { return shown().find(text) != std::string::npos; }
};

TEST_F(EmporiumTest, RoscoesOffersAreQuotedInHisColours) {
  const std::string green = "\x1b[0;32m", red = "\x1b[0;31m", reset = "\x1b[0m";
  const std::string glance = green + "He glances up at you and smiles.\r\n" + green + " \r\n";
  const struct {
    char key;
    int16_t mood;
    std::string offer;
  } cases[] = {
      {'b', 0,
       glance + green + reset + "\"" + red +
           "For today only, how would you like magic Use Points\r\n" + green + red +
           " for the mere price of 10000 gold?" + reset + "\"\r\n" + green + " \r\n"},
      {'s', -99,
       glance + green + reset + "\"" + red +
           "For today only, we are buying magic Use Points for\r\n" + green + red +
           " the astounding fee of 2040 gold!" + reset + "\"\r\n" + green + " \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    visit.price_mood = c.mood;
    set_points(5);
    const PlayerRecord before = visit.player;
    // The offer key, N to decline, K for the pause, then R to leave.
    run(std::string(1, c.key) + "nkr");
    EXPECT_THAT(door.output(), testing::HasSubstr(c.offer)) << door.output();
    EXPECT_TRUE(
        shown_has("  Yes or No [Y/N]  \r\nPerhaps some other time.\r\n" + std::string(kMore)));
    // Declining changes no byte of the record.
    EXPECT_EQ(visit.player.encode(), before.encode());
  }
}

TEST_F(EmporiumTest, MenuOffersBuySellAndLeave) {
  const PlayerRecord before = visit.player;
  door.type("?2xr");
  visit_emporium(visit);
  EXPECT_EQ(sections_shown(door.output()), Sections(3, "EMPORIUM"));
  EXPECT_TRUE(shown_has("  Roscoe's  (? for Menu)\r\n  (B,R,S,V)"));
  // Neither the menu nor the stray keys 2 and x change any byte of the record.
  EXPECT_EQ(visit.player.encode(), before.encode());
}

TEST_F(EmporiumTest, BuyingPoints) {
  const struct {
    int16_t mood;
    int32_t gold;
    int8_t points;
    const char* typed;
    const char* said;  // from the offer of how many on
    int32_t gold_after;
    int8_t points_after;
  } cases[] = {
      {0, 35000, 10, "3",
       "How many would you like? You can afford 3.\r\n: 3\r\nThank you for your patronage.\r\n",
       5000, 13},
      // Exactly the price of the points is enough.
      {0, 30000, 0, "3", "You can afford 3.\r\n: 3\r\nThank you for your patronage.\r\n", 0, 3},
      {-99, 5000000, 20, "107", "You can afford 107.\r\n: 107\r\nThank you", 4989300, 127},
      {100, 19999, 0, "1", "You can afford 0.\r\n: 1\r\nYou cannot afford/contain that many!!!\r\n",
       19999, 0},
      {0, 10000000, 120, "8", "You can afford 7.\r\n: 8\r\nYou cannot afford/contain that many!!!",
       10000000, 120},
      {0, 50000, 0, "0", ": 0\r\nWhy wouldst thou want to buy THAT many???\r\n", 50000, 0},
      {0, 50000, 0, "two", ": two\r\nWhy wouldst thou want to buy THAT many???\r\n", 50000, 0},
      {0, 50000, 0, "-5", ": -5\r\nWhy wouldst thou want to buy THAT many???\r\n", 50000, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.gold) + " buys " + c.typed);
    visit.price_mood = c.mood;
    visit.player.gold = c.gold;
    set_points(c.points);
    // B, Y to accept, the count and Enter, K for the pause, then R to leave.
    run("by" + std::string(c.typed) + "\rkr");
    EXPECT_TRUE(shown_has(c.said)) << shown();
    EXPECT_TRUE(shown_has(std::string("\r\n") + kMore + "[[EMPORIUM]]"));
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(points(), c.points_after);
  }
}

TEST_F(EmporiumTest, SellingPoints) {
  const struct {
    int16_t mood;
    int32_t gold;
    int8_t points;
    const char* typed;
    const char* said;  // from the question of how many on
    int32_t gold_after;
    int8_t points_after;
  } cases[] = {
      {0, 100, 5, "5",
       "How many would you like to sell? You have 5.\r\n: 5\r\nHere's your money...\r\n", 30100, 0},
      {100, 0, 3, "1", "You have 3.\r\n: 1\r\nHere's your money...\r\n", 10000, 2},
      {0, 100, 5, "6", "You have 5.\r\n: 6\r\nYou don't have that many!!!\r\n", 100, 5},
      {0, 100, 5, "0", ": 0\r\nHeh. I'll gladly pay you for that many...\r\n", 100, 5},
      {0, 100, 5, "", ": \r\nHeh. I'll gladly pay you for that many...\r\n", 100, 5},
      {0, 100, 5, "-1", ": -1\r\nWhat??? I won't sell ya that many!  Ya think'm STYOOPID?\r\n", 100,
       5},
      // The byte is signed: 200 stored is -56 points, and nothing can be sold.
      {0, 100, -56, "1", "You have -56.\r\n: 1\r\nYou don't have that many!!!\r\n", 100, -56},
      // Gold on hand may reach the 32-bit maximum but must not wrap past it.
      {0, 2147477647, 5, "1", ": 1\r\nHere's your money...\r\n", 2147483647, 4},
      {0, 2147480000, 5, "1", ": 1\r\nYer purse won't hold that much gold, friend!\r\n", 2147480000,
       5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.points) + " sells " + c.typed);
    visit.price_mood = c.mood;
    visit.player.gold = c.gold;
    set_points(c.points);
    run("sy" + std::string(c.typed) + "\rkr");
    EXPECT_TRUE(shown_has(c.said)) << shown();
    EXPECT_TRUE(shown_has(std::string("\r\n") + kMore + "[[EMPORIUM]]"));
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(points(), c.points_after);
  }
}

}  // namespace
}  // namespace mox
