/*
 * Checks the price and list-row helpers, then drives the weapons and armour shops with keys typed
 * ahead into the fixture's door, inspecting the output and the player record. Each ShopUnderTest
 * holds member pointers, so one case table runs against either shop's item number, item name and
 * raised stat. Every [[SECTION]] marker in the output counts one drawing of a screen, so
 * sections_shown tells how often a shop redrew itself. Prices are set through visit.price_mood,
 * and the cases show both shops pricing item N alike.
 */
#include <gtest/gtest.h>

#include <array>

#include "castle/goods.h"
#include "castle/market.h"
#include "castle/shops.h"
#include "support/castle_output.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::kMore;

using testing::sections_shown;
using testing::visible;
using Sections = std::vector<std::string>;

// A price is the item's base plus the mood times the item's own factor. Item 13 has base 40000000
// and factor 313, so at mood -99 it costs 40000000 - 30987 = 39969013. Items 1 and 2 move one gold
// per point of mood.
TEST(GoodsTest, PricesMoveWithTheMoodByEachItemsFactor) {
  const struct {
    int number;
    int16_t mood;
    int32_t price;
  } cases[] = {
      {1, -99, 101},        {1, 0, 200},          {1, 45, 245},         {1, 100, 300},
      {2, -99, 1002},       {10, 1, 1070060},     {13, -99, 39969013},  {13, 100, 40031300},
      {14, -99, 100388219}, {14, 100, 100411900}, {15, -99, 399968221}, {15, 100, 400032100},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.number) + " at " + std::to_string(c.mood));
    EXPECT_EQ(goods_price(c.number, c.mood), c.price);
  }
}

// Dots fill the gap between the name and the right-aligned price, so the rows of a list line up.
// The last two cases show that a name too long for its row is kept whole, with the price following
// it directly.
TEST(GoodsTest, ListRowsRunDotsUpToTheRowsWidth) {
  const struct {
    int number;
    const char* name;
    int32_t price;
    const char* row;
  } cases[] = {
      {1, "Staff", 200, " 1. Staff..................................200"},
      {9, "Ring of Protection", 396040, " 9. Ring of Protection..................396040"},
      {10, "Selune's Smile", 1070000, "10. Selune's Smile.....................1070000"},
      {11, "Sacrificial Dagger", 4000000, "11. Sacrificial Dagger.................4000000"},
      {15, "Twinkle", 400032100, "15. Twinkle..........................400032100"},
      // A name that reaches or passes the width gets no dots and is not cut.
      {14, "The Longest Name Ever Forged Anew", 7, "14. The Longest Name Ever Forged Anew7"},
      {14, "A Name Far Longer Than Its Row Could Hold", 7,
       "14. A Name Far Longer Than Its Row Could Hold7"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(goods_list_row(c.number, c.name, c.price), c.row);
  }
}

// What a test needs to know of a shop: how to enter it and which fields of
// the record its goods live in.
struct ShopUnderTest {
  const char* label;
  void (*enter)(Visit&);
  // Name inside the [[...]] marker that the shop prints each time its screen is drawn.
  const char* section;
  // Member pointers into the caller's record: which item number, which item name, and which stat
  // the item raises. The two shops below bind strength for weapons and defence for armour.
  uint16_t PlayerRecord::*number;
  Text PlayerRecord::*name;
  int16_t PlayerRecord::*raised;
};

const ShopUnderTest kWeapons{"weapons",
                             visit_weapons_shop,
                             "WSHOP",
                             &PlayerRecord::weapon_number,
                             &PlayerRecord::weapon_name,
                             &PlayerRecord::strength};
const ShopUnderTest kArmour{"armour",
                            visit_armour_shop,
                            "ASHOP",
                            &PlayerRecord::armour_number,
                            &PlayerRecord::armour_name,
                            &PlayerRecord::defence};

struct ShopTest : testing::VisitFixture {
  ShopTest() {
    visit.player.strength = 50;
    visit.player.defence = 40;
    visit.player.weapon_name = "Fists";
    visit.player.armour_name = "Urchin's Clothes";
  }
  // Runs one script through the shop from a fresh output.
  void run(const ShopUnderTest& shop, const std::string& keys) {
    door.clear_output();
    door.type(keys);
    shop.enter(visit);
    EXPECT_EQ(door.keys_left(), 0u);
  }
  void carry(const ShopUnderTest& shop, uint16_t number, const char* name) {
    visit.player.*shop.number = number;
    visit.player.*shop.name = name;
  }
  bool shown_has(const std::string& text) const { return shown().find(text) != std::string::npos; }
};

TEST_F(ShopTest, ListShowsEveryItemAtTodaysPriceAndTheGold) {
  const struct {
    const ShopUnderTest& shop;
    int16_t mood;
    const char* list;
  } cases[] = {
      {kWeapons, 0,
       " Weapon                            Price\r\n"
       " 1. Staff..................................200\r\n"
       " 2. Dirk..................................1101\r\n"
       " 3. Scythe................................3000\r\n"
       " 4. Rapier...............................10700\r\n"
       " 5. Battleaxe............................30000\r\n"
       " 6. Flail...............................103000\r\n"
       " 7. Heavy Mace..........................150000\r\n"
       " 8. Halberd.............................200000\r\n"
       " 9. Darts of Impact.....................400000\r\n"
       "10. Selune's Smile.....................1070000\r\n"
       "11. Sacrificial Dagger.................4000000\r\n"
       "12. Demon's Bane......................10400000\r\n"
       "13. Dragon's Claws....................40000000\r\n"
       "14. Fire's Own.......................100400000\r\n"
       "15. Twinkle..........................400000000\r\n"
       "\r\n"
       "(Gold: 1000)  (0 to Exit)\r\n"
       "Number of Weapon : 0\r\n"
       "[[WSHOP]]"},
      {kArmour, -99,
       " Armour                            Price\r\n"
       " 1. Helm...................................101\r\n"
       " 2. Leather Jack..........................1002\r\n"
       " 3. Leather...............................2604\r\n"
       " 4. Studded Leather......................10106\r\n"
       " 5. Chain Armour.........................29010\r\n"
       " 6. Plate Mail..........................101020\r\n"
       " 7. Full Plate..........................147723\r\n"
       " 8. Elfin Chain.........................197525\r\n"
       " 9. Ring of Protection..................396040\r\n"
       "10. Faux Godly Aura....................1064060\r\n"
       "11. Armour of Blood....................3991090\r\n"
       "12. Dragon Scale......................10389308\r\n"
       "13. Cloak of Elvenkind................39969013\r\n"
       "14. Cloak of Despair.................100388219\r\n"
       "15. Displacer Pelt...................399968221\r\n"
       "\r\n"
       "(Gold: 1000)  (0 to Exit)\r\n"
       "Number of Armour : 0\r\n"
       "[[ASHOP]]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shop.label);
    visit.price_mood = c.mood;
    // B shows the list, 0 leaves the purchase and R leaves the shop. Weapons at mood 0 show the
    // base prices; armour at -99 shows each price lowered by its factor, e.g. item 1 at 200 - 99 =
    // 101.
    run(c.shop, "b0\rr");
    EXPECT_TRUE(shown_has(c.list)) << shown();
  }
}

TEST_F(ShopTest, MenuOffersBuySellAndLeaveUnderTheShopsTitle) {
  for (const auto& [shop, prompt] : {std::pair{kWeapons, "  Weapons  (? for Menu)\r\n  (B,R,S,V)"},
                                     std::pair{kArmour, "  Armor  (? for Menu)\r\n  (B,R,S,V)"}}) {
    SCOPED_TRACE(shop.label);
    const PlayerRecord before = visit.player;
    // Besides ?, the keys 2 and x are ones the menu makes no use of. Three drawings are expected,
    // and the encoded record must match byte for byte.
    run(shop, "?2xr");
    EXPECT_EQ(sections_shown(door.output()), Sections(3, shop.section));
    EXPECT_TRUE(shown_has(prompt));
    EXPECT_EQ(visit.player.encode(), before.encode());
  }
}

TEST_F(ShopTest, BuyingChargesTodaysPriceAndArmsTheCaller) {
  const struct {
    const ShopUnderTest& shop;
    int16_t mood;
    int32_t gold;
    uint16_t number;
    const char* offer;
    int32_t gold_after;
    const char* name_after;
    int16_t raised_after;
  } cases[] = {
      // Exactly the price is enough.
      {kWeapons, 45, 245, 1, "I'll sell you my favourite Staff for only 245 gold.", 0, "Staff", 60},
      {kArmour, -99, 101, 1, "I'll sell you my favourite Helm for only 101 gold.", 0, "Helm", 41},
      {kWeapons, 100, 400032100, 15, "I'll sell you my favourite Twinkle for only 400032100 gold.",
       0, "Twinkle", 1855},
      {kArmour, 0, 500000, 9, "I'll sell you my favourite Ring of Protection for only 400000 gold.",
       100000, "Ring of Protection", 140},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer);
    carry(c.shop, 0, "old");
    // Reset because the previous case raised one of them.
    visit.player.strength = 50;
    visit.player.defence = 40;
    visit.player.gold = c.gold;
    visit.price_mood = c.mood;
    // Each case's gold is the exact price at its mood, except the Ring, where 500000 - 400000
    // leaves 100000. The raised stat grows by the item's bonus, e.g. Twinkle's 1805 on strength 50
    // gives 1855.
    run(c.shop, "b" + std::to_string(c.number) + "\ryr");
    // No pause after a purchase: the shop's screen follows the answer.
    EXPECT_TRUE(shown_has(std::string(c.offer) + "\r\n\r\n\r\n  Yes or No [Y/N]  \r\n[[" +
                          c.shop.section + "]]"));
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.player.*c.shop.number, c.number);
    EXPECT_EQ(visit.player.*c.shop.name, c.name_after);
    EXPECT_EQ(visit.player.*c.shop.raised, c.raised_after);
    // Two drawings: one on entering, and one straight after the purchase, with no pause between.
    EXPECT_EQ(sections_shown(door.output()), Sections(2, c.shop.section));
  }
}

TEST_F(ShopTest, EveryItemRaisesItsOwnBonus) {
  const struct {
    const ShopUnderTest& shop;
    std::array<uint16_t, 15> bonus;
  } cases[] = {
      {kWeapons, {10, 15, 25, 35, 45, 65, 85, 125, 185, 255, 355, 505, 805, 1205, 1805}},
      {kArmour, {1, 3, 8, 15, 25, 35, 50, 75, 100, 150, 225, 300, 400, 600, 1000}},
  };
  for (const auto& c : cases) {
    for (uint16_t n = 1; n <= 15; ++n) {
      SCOPED_TRACE(std::string(c.shop.label) + " " + std::to_string(n));
      // More gold than any price in these tests, and no item carried, so every purchase goes
      // through.
      visit.player.gold = 500000000;
      carry(c.shop, 0, "none");
      // The stat accumulates across iterations, so only the change from this purchase is compared.
      const int16_t before = visit.player.*c.shop.raised;
      run(c.shop, "b" + std::to_string(n) + "\ryr");
      EXPECT_EQ(visit.player.*c.shop.number, n);
      EXPECT_EQ(visit.player.*c.shop.raised - before, c.bonus[n - 1]);
    }
  }
}

TEST_F(ShopTest, RefusedPurchasesChangeNothing) {
  // At this mood a Staff or a Helm costs 245.
  const struct {
    const ShopUnderTest& shop;
    uint16_t carried;
    int32_t gold;
    const char* keys;
    const char* said;  // from the typed number on
  } cases[] = {
      {kWeapons, 0, 244, "b1\rkr", "Number of Weapon : 1\r\nYou don't have that much money...\r\n"},
      {kArmour, 0, 245, "b1\rnkr",
       "I'll sell you my favourite Helm for only 245 gold.\r\n\r\n\r\n  Yes or No [Y/N]  \r\n"
       "Be that way!\r\n"},
      {kWeapons, 3, 5000, "b1\rkr", "Number of Weapon : 1\r\nYou already have a weapon!\r\n"},
      {kArmour, 3, 5000, "b16\rkr", "Number of Armour : 16\r\nYou already have armour!\r\n"},
      // Nothing bought and nothing said: back to the shop's screen.
      {kWeapons, 0, 5000, "b0\rr", "Number of Weapon : 0\r\n[[WSHOP]]"},
      {kWeapons, 0, 5000, "b\rr", "Number of Weapon : \r\n[[WSHOP]]"},
      {kWeapons, 0, 5000, "bfive\rr", "Number of Weapon : five\r\n[[WSHOP]]"},
      {kWeapons, 0, 5000, "b 1 \rr", "Number of Weapon :  1 \r\n[[WSHOP]]"},
      {kArmour, 0, 5000, "b-2\rr", "Number of Armour : -2\r\n[[ASHOP]]"},
      {kArmour, 0, 5000, "b16\rr", "Number of Armour : 16\r\n[[ASHOP]]"},
      {kArmour, 5, 5000, "b0\rr", "Number of Armour : 0\r\n[[ASHOP]]"},
  };
  // The cases show the order of checks. A carried item is refused even when the number typed is
  // 16, past the list, while 0 leaves quietly even with armour carried. Blank, worded, padded or
  // negative numbers also leave without a word.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shop.label) + " " + c.keys);
    visit.price_mood = 45;
    visit.player.gold = c.gold;
    carry(c.shop, c.carried, "Old Thing");
    const PlayerRecord before = visit.player;
    run(c.shop, c.keys);
    // Cases whose keys include k are those where the shop pauses after speaking, so kMore follows
    // what was said.
    const bool paused = std::string_view(c.keys).find('k') != std::string_view::npos;
    EXPECT_TRUE(shown_has(std::string(c.said) + (paused ? kMore : ""))) << shown();
    EXPECT_EQ(visit.player.encode(), before.encode());
    EXPECT_EQ(sections_shown(door.output()), Sections(2, c.shop.section));
  }
}

TEST_F(ShopTest, SellingPaysHalfOfTodaysPriceRoundedDown) {
  const struct {
    const ShopUnderTest& shop;
    int16_t mood;
    uint16_t carried;
    const char* name;
    const char* offer;
    int32_t gold_after;
    const char* name_after;
    int16_t raised_after;
  } cases[] = {
      {kWeapons, 45, 1, "Staff", "I'll buy your Staff for 122 gold.", 1122, "Fists", 40},
      {kArmour, 0, 2, "Leather Jack", "I'll buy your Leather Jack for 550 gold.", 1550,
       "Urchin's Clothes", 37},
      {kArmour, 100, 15, "Displacer Pelt", "I'll buy your Displacer Pelt for 200016050 gold.",
       200017050, "Urchin's Clothes", -960},
      // The shop takes back its own list's bonus, whatever the item gave.
      {kWeapons, -99, 15, "Moon Blade", "I'll buy your Moon Blade for 199984110 gold.", 199985110,
       "Fists", -1755},
  };
  // The shop pays half its own list price for the carried number, rounded down. A Staff at mood 45
  // costs 245 and brings 122; number 15 at -99 costs 399968221 and brings 199984110. The shop then
  // removes that number's list bonus and restores the default name, Fists or Urchin's Clothes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offer);
    visit.player.gold = 1000;
    visit.player.strength = 50;
    visit.player.defence = 40;
    visit.price_mood = c.mood;
    carry(c.shop, c.carried, c.name);
    run(c.shop, "sykr");
    EXPECT_TRUE(shown_has(std::string(c.offer) +
                          "\r\n\r\n  Yes or No [Y/N]  \r\nHere you are. Enjoy. ;) \r\n" + kMore +
                          "[[" + c.shop.section + "]]"))
        << shown();
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.player.*c.shop.number, 0);
    EXPECT_EQ(visit.player.*c.shop.name, c.name_after);
    EXPECT_EQ(visit.player.*c.shop.raised, c.raised_after);
  }
  // The stat may go below zero: the last case takes Twinkle's 1805 from 50, leaving -1755.
  EXPECT_EQ(visit.player.strength, -1755);
}

TEST_F(ShopTest, AnItemSoldOnTheVisitItWasBoughtBringsHalfItsPrice) {
  visit.price_mood = 45;
  visit.player.gold = 245;
  // Buy a Staff for all 245 gold, sell it back at once for 122, then pause after the sale's reply.
  // Strength returns to 50 as the bonus is taken back.
  run(kWeapons,
      "b1\ry"
      "sy"
      "k"
      "r");
  EXPECT_EQ(visit.player.gold, 122);
  EXPECT_EQ(visit.player.strength, 50);
  EXPECT_EQ(visit.player.weapon_number, 0);
  EXPECT_EQ(visit.player.weapon_name, "Fists");
  // Drawn on entry, after the purchase and after the sale.
  EXPECT_EQ(sections_shown(door.output()), Sections(3, "WSHOP"));
}

TEST_F(ShopTest, RefusedSalesChangeNothing) {
  const struct {
    const ShopUnderTest& shop;
    uint16_t carried;
    int32_t gold;
    const char* keys;
    const char* said;
  } cases[] = {
      {kWeapons, 0, 1000, "skr", "Get a weapon, and I might buy it.\r\n"},
      {kArmour, 0, 1000, "skr", "Get some armour, ya bum!\r\n"},
      {kWeapons, 4, 1000, "snkr",
       "I'll buy your Old Thing for 5260 gold.\r\n\r\n  Yes or No [Y/N]  \r\nMaybe later...\r\n"},
      {kArmour, 4, 1000, "snkr", "Maybe later...\r\n"},
      // Only a damaged record carries a number past the list.
      {kArmour, 16, 1000, "skr",
       "I've never seen the like of your Old Thing.  I'll not buy it.\r\n"},
      // Gold on hand must not wrap past the 32-bit maximum.
      {kWeapons, 15, 2000000000, "skr", "Your purse could not hold another 199995185 gold.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.shop.label) + " " + c.said);
    // At mood -30, number 4 costs 10700 - 30 x 6 = 10520 and is offered at 5260, while number 15
    // costs 399990370 and is offered at 199995185. The last case is refused because 2000000000
    // plus that offer passes 2147483647.
    visit.price_mood = -30;
    visit.player.gold = c.gold;
    carry(c.shop, c.carried, "Old Thing");
    const PlayerRecord before = visit.player;
    run(c.shop, c.keys);
    // Every refusal pauses and leaves the record byte for byte as it was.
    EXPECT_TRUE(shown_has(std::string(c.said) + kMore)) << shown();
    EXPECT_EQ(visit.player.encode(), before.encode());
  }
}

TEST_F(ShopTest, TheMarketLeadsToBothShopsAndTheEmporium) {
  // W enters the weapons shop, whose ? redraws it, and R comes back; A and E visit the armour shop
  // and the emporium. The last R leaves the market, which redraws after each return.
  door.type(
      "w?r"
      "ar"
      "er"
      "r");
  visit_market(visit);
  EXPECT_EQ(sections_shown(door.output()), (Sections{"MARKETR", "WSHOP", "WSHOP", "MARKETR",
                                                     "ASHOP", "MARKETR", "EMPORIUM", "MARKETR"}));
  EXPECT_EQ(door.keys_left(), 0u);
}

}  // namespace
}  // namespace mox
