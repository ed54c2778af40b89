/*
 * Checks the castle graveyard's look-around action and the courtyard's paths into it. Each case
 * sets the caller's skill class, the thief points in the third skill slot, forest fights and
 * level, queues the draws the search consumes, and types L, any answer to the chest, k for the
 * pause and r to leave. The text between the echoed L and the <MORE> is compared, as are the gold,
 * gems, charm and forest fights that follow. The second test walks from the courtyard to the
 * graveyard, temple and fire pit and back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "castle/courtyard.h"
#include "castle/graveyard.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::sections_shown;
using testing::visible;
using Sections = std::vector<std::string>;

// The too-tired text and the chest text both begin with this line.
const std::string kFreshDirt =
    "After a careful inspection, you notice fresh dirt near one of the really\r\n";
const std::string kChestOpened = kFreshDirt +
                                 "old graves.  You brush it away to reveal an ornate chest.\r\n"
                                 "\r\n  Do you open it? [Y/N]  \r\n";

struct GraveyardTest : testing::VisitFixture {
  GraveyardTest() { visit.player.skill_points = {0, 0, 1}; }
  bool said(const std::string& text) const {
    return visible(door.output()).find(text) != std::string::npos;
  }
};

TEST_F(GraveyardTest, LookingAroundTheGraves) {
  const struct {
    const char* name;
    uint8_t skill_class;
    // 0xC8 is 200 unsigned but below zero as a signed byte; that case gets the same text as 0
    // points and consumes no draw.
    uint8_t thief_points;  // slot 3
    int16_t forest_fights;
    uint16_t level;
    // A first draw of 10 decides the find: 6 finds nothing and 7 to 9 find the dirt. A draw of 70
    // then gives gold for 0 and 50, gems for 51 and 63, and a fairy for 64 and 69; a draw of 5
    // sets the gems, 0 giving 1 and 4 giving 5.
    std::vector<std::pair<uint16_t, uint16_t>> draws;
    const char* keys;  // after L, up to the pause
    std::string lines;
    // Opening the chest costs one forest fight; leaving it shut or being too tired costs none.
    int16_t forest_fights_after;
    // At level 40 the draws that give 5000 at level 10 give 14464, which is 80000 less 65536.
    int32_t gold_after;
    int16_t gems_after, charm_after;
  } cases[] = {
      {"no thief points",
       3,
       0,
       5,
       3,
       {},
       "",
       "You look, but see nothing out of the ordinary...\r\n",
       5,
       1000,
       8,
       10},
      {"thief points below zero",
       3,
       0xC8,
       5,
       3,
       {},
       "",
       "You look, but see nothing out of the ordinary...\r\n",
       5,
       1000,
       8,
       10},
      {"nothing found",
       1,
       1,
       5,
       3,
       {{10, 6}},
       "",
       "Although something nags at your mind, you don't find anything.\r\n",
       5,
       1000,
       8,
       10},
      {"too tired to dig",
       1,
       1,
       0,
       3,
       {{10, 7}},
       "",
       kFreshDirt + "old graves.  However, you feel too tired to go digging for whatever may\r\n"
                    "be hidden there.\r\n",
       0,
       1000,
       8,
       10},
      {"chest left shut",
       2,
       4,
       1,
       3,
       {{10, 9}},
       "n",
       kChestOpened + "Hesitantly, you leave the chest where it is, and cover up the area.\r\n",
       1,
       1000,
       8,
       10},
      {"least gold at level 1",
       1,
       1,
       1,
       1,
       {{10, 8}, {70, 0}, {50, 0}},
       "y",
       kChestOpened + "You find 1 gold coins, which you quickly stash.\r\n",
       0,
       1001,
       8,
       10},
      {"most gold at level 10",
       1,
       1,
       3,
       10,
       {{10, 8}, {70, 50}, {50, 49}},
       "y",
       kChestOpened + "You find 5000 gold coins, which you quickly stash.\r\n",
       2,
       6000,
       8,
       10},
      {"gold worked out in 16 bits",
       1,
       1,
       3,
       40,
       {{10, 8}, {70, 50}, {50, 49}},
       "y",
       kChestOpened + "You find 14464 gold coins, which you quickly stash.\r\n",
       2,
       15464,
       8,
       10},
      {"one gem",
       1,
       1,
       3,
       3,
       {{10, 7}, {70, 51}, {5, 0}},
       "y",
       kChestOpened + "You find 1 beautiful gems!!!\r\n",
       2,
       1000,
       9,
       10},
      {"five gems",
       1,
       1,
       3,
       3,
       {{10, 7}, {70, 63}, {5, 4}},
       "y",
       kChestOpened + "You find 5 beautiful gems!!!\r\n",
       2,
       1000,
       13,
       10},
      {"a fairy",
       1,
       1,
       3,
       3,
       {{10, 7}, {70, 64}},
       "y",
       kChestOpened +
           "You find a FAIRY!!! She flies up to your cheek and gives you a BIG\r\n"
           "wet kiss.  However, before you can catch her, she giggles and flies\r\n"
           "away.\r\n \r\n"
           "You gain 3 charm however, for you are glowing with happiness from the kiss.\r\n",
       2,
       1000,
       8,
       13},
      {"the last fairy",
       1,
       1,
       3,
       3,
       {{10, 7}, {70, 69}},
       "y",
       kChestOpened + "You find a FAIRY!!! She flies up to your cheek and gives you a BIG\r\n"
                      "wet kiss.  However, before you can catch her, she giggles and flies\r\n"
                      "away.\r\n \r\n"
                      "You gain 3 charm however, for you are glowing with happiness from the "
                      "kiss.\r\n",
       2,
       1000,
       8,
       13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    door.clear_output();
    visit.player.skill_class = c.skill_class;
    // The first two slots are filled so that only the third, the thief points, varies.
    visit.player.skill_points = {5, 5, c.thief_points};
    visit.player.forest_fights = c.forest_fights;
    visit.player.level = c.level;
    visit.player.gold = 1000;
    visit.player.gems = 8;
    visit.player.charm = 10;
    for (const auto& [bound, value] : c.draws)
      random.then(bound, value);
    // k passes the pause after the result and r leaves the graveyard.
    door.type(std::string("l") + c.keys + "kr");
    visit_graveyard(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    // The search's text must follow the echoed L directly and end at the pause.
    EXPECT_TRUE(said(" : L\r\n" + c.lines + "<MORE>")) << visible(door.output());
    EXPECT_EQ(visit.player.forest_fights, c.forest_fights_after);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.player.gems, c.gems_after);
    EXPECT_EQ(visit.player.charm, c.charm_after);
    // The section is shown on entry and again after L.
    EXPECT_EQ(sections_shown(door.output()), (Sections{"GRAVEYARD", "GRAVEYARD"}));
  }
}

TEST_F(GraveyardTest, TheCourtyardLeadsToTheGraveyardTheTempleAndTheFirePit) {
  // s enters the graveyard and ? shows it again, t enters the temple, r returns to the graveyard
  // and r again to the courtyard, f enters the fire pit and r comes back, and the last r leaves
  // the castle, ending the visit.
  door.type("s?trrfrr");
  expect_visit_ends([&] { visit_courtyard(visit); });
  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(sections_shown(door.output()),
            (Sections{"COURTYARD", "GRAVEYARD", "GRAVEYARD", "TEMPLE", "GRAVEYARD", "COURTYARD",
                      "FIREPIT", "COURTYARD"}));
  EXPECT_TRUE(said("Your command, Alice"));
  EXPECT_TRUE(said("GraveYard"));
}

}  // namespace
}  // namespace mox
