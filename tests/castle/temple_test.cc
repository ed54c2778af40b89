/*
 * Drives visit_temple with typed keys and a scripted random source, each draw queued as a bound
 * and the value it returns. After P, a draw of 10 picks the prayer's outcome; 5 leads to the wafer
 * and a second draw of 4. D draws one of 3 for the blood. Deaths are checked in the stored record
 * and the host's news file, and the candle test replays several arrivals to see when L may light
 * one.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "castle/temple.h"
#include "data/news.h"
#include "data/visitor_file.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::sections_shown;
using testing::visible;
using Draws = std::vector<std::pair<uint16_t, uint16_t>>;
using Sections = std::vector<std::string>;

// Echo of P and the opening of every prayer, whatever the draw.
constexpr const char* kPrayer =
    " : P\r\nYou get down on your knees and begin to mumble prayer in a\r\n"
    "Christian manner.\r\n \r\n";
// Asked when the prayer draw is 5, before the second draw settles the outcome.
constexpr const char* kWafer =
    "As you are kneeling down, something hits you in the face.\r\n"
    "You pick up the object and notice that it is a communion wafer.\r\n"
    "Do you eat it?\r\n \r\n\r\n  Yes or No? [Y/N]  \r\n";
// Shown after Y, both when the wafer strengthens and when it kills.
constexpr const char* kEaten =
    "You pop it into your mouth.  For a short while nothing happens,\r\n"
    "and you are beginning to feel pretty stupid.\r\n \r\nThen all of a sudden.... \r\n<MORE>";

struct TempleTest : testing::VisitFixture {
  // Queues the draws in order; the tests then check that random.left() is zero, so each one was
  // taken.
  void script(const Draws& draws) {
    for (const auto& [bound, value] : draws)
      random.then(bound, value);
  }
  std::string shown_text() const { return visible(door.output()); }
  bool said(const std::string& text) const { return shown_text().find(text) != std::string::npos; }
  std::string news() const { return read_file(host_file("lognow.txt")); }
};

TEST_F(TempleTest, PrayersThatLeaveTheCallerAlive) {
  const struct {
    const char* name;
    Draws draws;
    const char* keys;  // after P, to the temple's prompt
    uint8_t sex;
    // A piece the caller must see, not the whole output.
    std::string said;
    int16_t forest_fights_after, player_fights_after, charm_after;
    uint8_t sex_after;
  } cases[] = {
      {"nothing, lowest",
       {{10, 0}},
       "k",
       0,
       "You pray for about an hour, but nothing happens.\r\n<MORE>",
       10,
       3,
       10,
       0},
      {"nothing, highest",
       {{10, 4}},
       "k",
       0,
       "You pray for about an hour, but nothing happens.\r\n<MORE>",
       10,
       3,
       10,
       0},
      {"five forest fights",
       {{10, 6}},
       "kk",
       0,
       " \r\nYou gain 5 forest fights.\r\n<MORE>",
       15,
       3,
       10,
       0},
      {"charm and a forest fight",
       {{10, 7}},
       "kk",
       0,
       "<MORE>      \r\nYou gain 1 charm and 1 forest fight.\r\n<MORE>",
       11,
       3,
       11,
       0},
      {"a woman becomes a man",
       {{10, 8}},
       "kk",
       PlayerRecord::kFemale,
       "Your thoughts become uneasy, kneeling in the maelstrom of the\r\ntemple.\r\n<MORE>",
       10,
       3,
       10,
       0},
      {"a man becomes a woman",
       {{10, 8}},
       "kk",
       0,
       "temple.\r\n<MORE>",
       10,
       3,
       10,
       PlayerRecord::kFemale},
      {"any other value becomes a woman",
       {{10, 8}},
       "kk",
       3,
       "temple.\r\n<MORE>",
       10,
       3,
       10,
       PlayerRecord::kFemale},
      {"the wafer eaten",
       {{10, 5}, {4, 2}},
       "ykk",
       0,
       std::string(kWafer) + kEaten +
           "      \r\nYou feel a strength fill and support your body with renewed vigor.\r\n \r\n"
           "You gain 1 forest fight and 1 player fight.\r\n<MORE>",
       11,
       4,
       10,
       0},
      {"the wafer refused",
       {{10, 5}, {4, 0}},
       "nk",
       0,
       std::string(kWafer) +
           "You decide not to take the communion, as it might be\r\ncontaminated.\r\n<MORE>"
           "      \r\nNothing happens.\r\n[[TEMPLE]]",
       10,
       3,
       10,
       0},
  };
  // Draws 0 and 4 give nothing, 6 adds five forest fights, and 7 adds one charm and one forest
  // fight. Draw 8 switches sex, with any value but female becoming female. Draw 5, with a second
  // draw of 2 or 0, handles the wafer.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    door.clear_output();
    // A fresh record for each case, so the stats start at make_player's values: 10 forest fights,
    // 3 player fights and 10 charm, as the unchanged cases show.
    visit.player = testing::make_player("Alice");
    visit.player.sex = c.sex;
    script(c.draws);
    door.type(std::string("p") + c.keys + "r");
    visit_temple(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_TRUE(said(kPrayer)) << shown_text();
    EXPECT_TRUE(said(c.said)) << shown_text();
    EXPECT_EQ(visit.player.forest_fights, c.forest_fights_after);
    EXPECT_EQ(visit.player.player_fights, c.player_fights_after);
    EXPECT_EQ(visit.player.charm, c.charm_after);
    EXPECT_EQ(visit.player.sex, c.sex_after);
    EXPECT_EQ(visit.player.dead, 0);
    // Drawn on entering, and once more after the prayer.
    EXPECT_EQ(sections_shown(door.output()), (Sections{"TEMPLE", "TEMPLE"}));
  }
}

TEST_F(TempleTest, BloodHealsPastTheMaximum) {
  // Draws 0 and 2 both heal 3 points, from 25 to 28, with the maximum left at 25. Draw 1 kills, as
  // the death cases show.
  for (const uint16_t draw : {uint16_t{0}, uint16_t{2}}) {
    SCOPED_TRACE(draw);
    door.clear_output();
    visit.player.hit_points = 25;
    random.then(3, draw);
    door.type("dkkr");
    visit_temple(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_TRUE(
        said(" : D\r\nThe blood courses down your body, envigorating you with new life."
             "\r\n<MORE>      \r\nYou gain 3 current health.\r\n<MORE>"));
    EXPECT_EQ(visit.player.hit_points, 28);
    EXPECT_EQ(visit.player.max_hit_points, 25);
  }
}

TEST_F(TempleTest, DeathsInTheTemple) {
  const char* const kFoundDeadIn = "`7Alice `9was found dead in `4G`7ravenholt`9'`7s `9temple.";
  const struct {
    const char* name;
    const char* keys;
    Draws draws;
    std::string last_lines;  // the end of what the caller reads
    const char* news;
    int32_t gold_after;
    int16_t gems_after;
  } cases[] = {
      {"bad blood",
       "dkk",
       {{3, 1}},
       "<MORE>      \r\nYou are clinically dead until the morning.\r\n"
       "You also lose 10 percent of your experience.\r\n<MORE>      \r\n",
       kFoundDeadIn,
       1000,
       8},
      {"strychnine",
       "pyk"
       "k",
       {{10, 5}, {4, 3}},
       std::string(kEaten) + "      \r\nYou realize there was strychnine on the other side!!!\r\n"
                             "You die a horrible and painful death.\r\n \r\n"
                             "You also lose 10 percent of your experience.\r\n<MORE>      \r\n",
       kFoundDeadIn,
       1000,
       8},
      {"Odin",
       "pnkk",
       {{10, 5}, {4, 3}},
       std::string(kWafer) +
           "Your refuse the communion, and turn to leave the temple.\r\n<MORE>      \r\n"
           "Odin strikes you down deader than dirt.\r\n"
           "You also lose 10 percent of your experience.\r\n<MORE>      \r\n",
       "`7Alice `9was struck down by Odin!",
       1000,
       8},
      // No pause after the robbery's last line.
      {"robbery",
       "pk",
       {{10, 9}},
       "You also lose 10 percent of your experience.\r\n",
       "`7Alice `9was found dead `4G`7ravenholt`9'`7s `9temple.",
       0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    door.clear_output();
    // Emptied so that each case's news is compared on its own.
    testing::write_file(host_file("lognow.txt"), "");
    visit.player = testing::make_player("Alice");
    visit.player.experience = 1239;
    visit.player.bank = 5000;
    script(c.draws);
    door.type(c.keys);
    expect_visit_ends([&] { visit_temple(visit); });
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    const std::string text = shown_text();
    ASSERT_GE(text.size(), c.last_lines.size());
    EXPECT_EQ(text.substr(text.size() - c.last_lines.size()), c.last_lines);
    EXPECT_EQ(news(), news_item_lines(c.news));
    // The record read back from storage shows the death was saved, not only changed in memory.
    const PlayerRecord stored = stored_player("Alice");
    EXPECT_EQ(stored.hit_points, 0);
    EXPECT_EQ(stored.dead, PlayerRecord::kDead);
    // Ten percent of 1239 is 123.9, and 123 is taken, so the loss rounds down.
    EXPECT_EQ(stored.experience, 1239 - 123);
    // Only the robbery takes the gold on hand and the gems; the bank's 5000 stays in every case.
    EXPECT_EQ(stored.gold, c.gold_after);
    EXPECT_EQ(stored.gems, c.gems_after);
    EXPECT_EQ(stored.bank, 5000);
    // Each death ends the visit instead of returning to the temple, so only the entry's drawing is
    // seen.
    EXPECT_EQ(sections_shown(door.output()), Sections{"TEMPLE"});
  }
}

TEST_F(TempleTest, ACandleOnlyOnTheVisitThatBeganTheDayAndOnlyOnce) {
  const char* const kTooLate = " : L\r\nIt is too late in the day to burn a candle.\r\n<MORE>";
  const char* const kAlready = " : L\r\nYou already have a candle burning for you.\r\n<MORE>";
  // Each visit starts as a run of the program does.
  auto arrive = [&](int day, Draws draws) {
    door.clear_output();
    visit.day_rolled_over = false;
    visit.candle_lit = false;
    clock.date = {1995, 8, day};
    script(draws);
    load_visitor(visit);
  };

  arrive(5, {{10, 0}});  // creates the caller's record: no candle
  door.type("lkr");
  visit_temple(visit);
  EXPECT_TRUE(said(kTooLate));
  save_visit(visit);

  arrive(6, {{10, 0}});  // the first visit of a new day: one candle
  // Taken during this visit, as random.left() being zero after the third arrival confirms.
  random.then(10, 9);
  // L opens the candle screen and its keys lead back; the second L then finds a candle already
  // burning.
  door.type("lwkklkr");
  visit_temple(visit);
  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(sections_shown(door.output()), (Sections{"TEMPLE", "CANDLES", "TEMPLE", "TEMPLE"}));
  EXPECT_TRUE(said(kAlready));
  EXPECT_FALSE(said("too late"));
  save_visit(visit);

  arrive(6, {});  // a later visit the same day
  door.type("lkr");
  visit_temple(visit);
  EXPECT_TRUE(said(kTooLate));
  EXPECT_EQ(sections_shown(door.output()), (Sections{"TEMPLE", "TEMPLE"}));
  // A same-day arrival takes no draw in load_visitor.
  EXPECT_EQ(random.left(), 0u);
}

}  // namespace
}  // namespace mox
