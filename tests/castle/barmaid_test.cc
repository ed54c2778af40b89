/*
 * Tests for the barmaid, Sismilia, driven by scripted keys through visit_barmaid. Mead (O) costs
 * 10 gold but needs more than 10, and adds one hit point even at the maximum of 25. Bread (B)
 * costs 1000, needs more than 1000 and a yes, and adds one to the maximum. S thanks her and leaves
 * after a pause, which is how every test ends its visit.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "castle/tavern.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::sections_shown;
using testing::visible;
using Sections = std::vector<std::string>;

struct BarmaidTest : testing::VisitFixture {
  bool said(const std::string& text) const {
    // Searches the visible text of all output since the last clear_output.
    return visible(door.output()).find(text) != std::string::npos;
  }
};

TEST_F(BarmaidTest, MeadNeedsMoreThanTenGoldAndHealsPastTheMaximum) {
  const struct {
    int32_t gold;
    int16_t hit_points;
    const char* keys;  // after O
    int32_t gold_after;
    int16_t hit_points_after;
  } cases[] = {
      {10, 25, "k", 10, 25},   // exactly the price is not enough
      {11, 25, "kk", 1, 26},   // already at the maximum of 25
      {500, 3, "kk", 490, 4},  //
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.gold);
    door.clear_output();
    visit.player.gold = c.gold;
    visit.player.hit_points = c.hit_points;
    // The final "sk" thanks her and dismisses the pause, which ends the visit.
    door.type(std::string("o") + c.keys + "sk");
    visit_barmaid(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.player.hit_points, c.hit_points_after);
    EXPECT_EQ(visit.player.max_hit_points, 25);
    // Whether she sold is read from the gold, so the sale line and the refusal line must each
    // appear exactly when they should.
    const bool sold = c.gold_after != c.gold;
    EXPECT_EQ(said("She takes your 10 gold, and wanders into the back.\r\n<MORE>"), sold);
    EXPECT_EQ(said("You don't have that much money...\r\n<MORE>"), !sold);
  }
}

TEST_F(BarmaidTest, BreadNeedsMoreThanAThousandAndAYes) {
  const char* const kQuestion = "  Do you really mean to spend 1000 gold for BREAD? [Y/N]  ";
  const struct {
    const char* name;
    int32_t gold;
    const char* keys;  // after B
    int32_t gold_after;
    int16_t max_after;
    bool asked;
    const char* answer;
  } cases[] = {
      {"exactly the price", 1000, "k", 1000, 25, false, "You don't have that much money..."},
      {"bought", 1001, "ykk", 1, 26, true,
       "She takes your 1000 gold, and wanders into the back.\r\n<MORE>"},
      {"thought better of it", 5000, "nk", 5000, 25, true, "That's what I thought!\r\n<MORE>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    door.clear_output();
    visit.player.gold = c.gold;
    // A sale in an earlier case raises the maximum, so it is set back to 25 for each case; hit
    // points stay at 20 throughout.
    visit.player.max_hit_points = 25;
    door.type(std::string("b") + c.keys + "sk");
    visit_barmaid(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.player.max_hit_points, c.max_after);
    EXPECT_EQ(visit.player.hit_points, 20);
    EXPECT_EQ(said(kQuestion), c.asked);
    EXPECT_TRUE(said(c.answer));
  }
}

TEST_F(BarmaidTest, ThankingHerLeavesWithAPause) {
  // The address depends only on kFemale: 0 is answered "milord".
  for (uint8_t sex : {uint8_t{0}, PlayerRecord::kFemale}) {
    door.clear_output();
    visit.player.sex = sex;
    door.type("?vk2sk");
    visit_barmaid(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    // The four keys before S each leave the screen drawn again, giving four sections in all.
    EXPECT_EQ(sections_shown(door.output()), Sections(4, "SISMILIA"));
    const std::string address = sex == PlayerRecord::kFemale ? "milady" : "milord";
    EXPECT_TRUE(said(" : S\r\n\r\n\"Oh, 'tis nothing at all, " + address +
                     ".\"\r\nSismilia smiles prettily back and saunters away.\r\n<MORE>"));
  }
}

}  // namespace
}  // namespace mox
