/*
 * Tests for the candles, where one colour key lights a candle whose outcome comes from a draw with
 * a bound of 10. Apart from red, a draw of 3 or less gives the stench and a loss, and 4 or more
 * gives the sweet line and a gain; red helps at 3 and kills at 0 and 2. Silver's gain makes a
 * second draw bounded by the player's level. Most checks compare the whole encoded record with an
 * expected one, so any stray change to another field fails. Further tests plant bytes in the
 * record to check how 16-bit fields are read and written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "castle/candles.h"
#include "data/news.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::sections_shown;
using testing::visible;
using Sections = std::vector<std::string>;

constexpr const char* kStench = "The candle begins to give off a putrid stench.\r\n";
constexpr const char* kSweet = "The candle burns sweetly and voraciosly.\r\n";

// Alice of the fixture, of the second skill class.
PlayerRecord candle_player() {
  PlayerRecord p = testing::make_player("Alice");
  // Skill class 2 makes indigo act on the second entry of skill_points and skill_uses; class 3
  // reaches the third, and classes 0 and 4 change nothing.
  p.skill_class = 2;
  p.skill_points = {7, 7, 7};
  p.skill_uses = {4, 4, 4};
  p.strength = 30;
  // Cleared so that orange's gain shows as forest_event becoming 5.
  p.forest_event = 0;
  return p;
}

struct CandlesTest : testing::VisitFixture {
  CandlesTest() { visit.player = candle_player(); }
  std::string shown_text() const { return visible(door.output()); }
  bool said(const std::string& text) const { return shown_text().find(text) != std::string::npos; }
};

TEST_F(CandlesTest, EachColourHelpsOrHarmsItsQuality) {
  const struct {
    const char* name;
    char key;
    uint16_t draw;
    // set_up changes the player before lighting, and change applies the same edits plus the
    // expected outcome to a copy that the result must match.
    void (*set_up)(PlayerRecord&);
    const char* colour_line;
    std::string outcome;  // the stench or the sweet line, then the colour's line
    void (*change)(PlayerRecord&);
    // level_drawn 0 means no second draw is scripted.
    uint16_t level_drawn = 0;  // silver's second draw, Random(level)
    uint16_t amount_draw = 0;
  } cases[] = {
      {"white harms", 'W', 3, [](PlayerRecord& p) { p.charm = 12; },
       "White is for purity and honor.", std::string(kStench) + "You lose 5 charm.",
       [](PlayerRecord& p) { p.charm = 7; }},
      {"white harms down to 0", 'W', 0, [](PlayerRecord& p) { p.charm = 3; },
       "White is for purity and honor.", std::string(kStench) + "You lose 5 charm.",
       [](PlayerRecord& p) { p.charm = 0; }},
      {"white helps", 'W', 4, [](PlayerRecord&) {}, "White is for purity and honor.",
       std::string(kSweet) + "You gain 3 charm.", [](PlayerRecord& p) { p.charm = 13; }},
      {"black harms down to 0", 'B', 3, [](PlayerRecord& p) { p.strength = 4; },
       "Black is for power and strength.", std::string(kStench) + "It saps 10 strength from you.",
       [](PlayerRecord& p) { p.strength = 0; }},
      {"black harms", 'B', 3, [](PlayerRecord&) {}, "Black is for power and strength.",
       std::string(kStench) + "It saps 10 strength from you.",
       [](PlayerRecord& p) { p.strength = 20; }},
      {"black helps", 'B', 9, [](PlayerRecord&) {}, "Black is for power and strength.",
       std::string(kSweet) + "You gain 6 strength.", [](PlayerRecord& p) { p.strength = 36; }},
      {"red helps", 'R', 3, [](PlayerRecord&) {}, "Red is for war and death.",
       std::string(kSweet) + "You gain 3 forest fights.",
       [](PlayerRecord& p) { p.forest_fights = 13; }},
      {"green harms the maximum only", 'G', 3, [](PlayerRecord&) {}, "Green is for life and vigor.",
       std::string(kStench) + "You lose 5 maximum hit points.",
       [](PlayerRecord& p) { p.max_hit_points = 20; }},
      {"green harms both", 'G', 3, [](PlayerRecord& p) { p.hit_points = 23; },
       "Green is for life and vigor.", std::string(kStench) + "You lose 5 maximum hit points.",
       [](PlayerRecord& p) { p.max_hit_points = p.hit_points = 20; }},
      {"green never below 1", 'G', 3, [](PlayerRecord& p) { p.max_hit_points = 4; },
       "Green is for life and vigor.", std::string(kStench) + "You lose 5 maximum hit points.",
       [](PlayerRecord& p) { p.max_hit_points = p.hit_points = 1; }},
      {"green helps", 'G', 4, [](PlayerRecord&) {}, "Green is for life and vigor.",
       std::string(kSweet) + "You gain 2 maximum hit points.",
       [](PlayerRecord& p) { p.max_hit_points = 27; }},
      {"yellow harms", 'Y', 3, [](PlayerRecord&) {}, "Yellow is for renewal and brilliance.",
       std::string(kStench) + "You lose a gem.", [](PlayerRecord& p) { p.gems = 7; }},
      {"yellow harms down to 0", 'Y', 3, [](PlayerRecord& p) { p.gems = 0; },
       "Yellow is for renewal and brilliance.", std::string(kStench) + "You lose a gem.",
       [](PlayerRecord&) {}},
      {"yellow helps", 'Y', 4,
       [](PlayerRecord& p) {
         // Both bytes are set, so the reset must clear the whole 16-bit field, not only its low
         // byte.
         p.seen_barmaid = 0x0101;
         p.heard_bard = 5;
       },
       "Yellow is for renewal and brilliance.",
       std::string(kSweet) + "If you have seen the barmaid or heard the bard today, you may again.",
       [](PlayerRecord& p) {
         p.seen_barmaid = 0;
         p.heard_bard = 0;
       }},
      {"indigo harms", 'I', 3, [](PlayerRecord&) {}, "Indigo is for skills and craft.",
       std::string(kStench) + "You lose 1 skill point!!.",
       [](PlayerRecord& p) {
         p.skill_points = {7, 6, 7};
       }},
      {"indigo harms down to 0", 'I', 3,
       [](PlayerRecord& p) {
         p.skill_points = {7, 0, 7};
       },
       "Indigo is for skills and craft.", std::string(kStench) + "You lose 1 skill point!!.",
       [](PlayerRecord&) {}},
      {"indigo harms no class", 'I', 3, [](PlayerRecord& p) { p.skill_class = 4; },
       "Indigo is for skills and craft.", std::string(kStench) + "You lose 1 skill point!!.",
       [](PlayerRecord&) {}},
      {"indigo helps", 'I', 4, [](PlayerRecord& p) { p.skill_class = 3; },
       "Indigo is for skills and craft.", std::string(kSweet) + "You gain 2 skill uses.",
       [](PlayerRecord& p) {
         p.skill_uses = {4, 4, 6};
       }},
      {"indigo helps in 8 bits", 'I', 4,
       [](PlayerRecord& p) {
         // Skill uses hold 8 bits: 255 + 2 wraps to 1.
         p.skill_uses = {4, 255, 4};
       },
       "Indigo is for skills and craft.", std::string(kSweet) + "You gain 2 skill uses.",
       [](PlayerRecord& p) {
         p.skill_uses = {4, 1, 4};
       }},
      {"indigo helps no class", 'I', 4, [](PlayerRecord& p) { p.skill_class = 0; },
       "Indigo is for skills and craft.", std::string(kSweet) + "You gain 2 skill uses.",
       [](PlayerRecord&) {}},
      {"orange makes a woman a man", 'O', 3, [](PlayerRecord& p) { p.sex = PlayerRecord::kFemale; },
       "Orange is for weirdness and chance.",
       std::string(kStench) + "Your body feels strange for some reason.",
       [](PlayerRecord& p) { p.sex = 0; }},
      {"orange makes anyone else a woman", 'O', 3, [](PlayerRecord& p) { p.sex = 2; },
       "Orange is for weirdness and chance.",
       std::string(kStench) + "Your body feels strange for some reason.",
       [](PlayerRecord& p) { p.sex = PlayerRecord::kFemale; }},
      {"orange helps", 'O', 4, [](PlayerRecord&) {}, "Orange is for weirdness and chance.",
       std::string(kSweet) + "Something weird might happen l8r.  Who can tell?",
       [](PlayerRecord& p) { p.forest_event = 5; }},
      {"silver harms", 'S', 3, [](PlayerRecord&) {}, "Silver is for monetary influence.",
       std::string(kStench) + "You lose all of your gold and gems.",
       [](PlayerRecord& p) { p.gold = p.gems = 0; }},
      {"silver at level 1", 'S', 4, [](PlayerRecord& p) { p.level = 1; },
       "Silver is for monetary influence.", std::string(kSweet) + "You gain 0 gold.",
       [](PlayerRecord&) {}, 1, 0},
      {"silver helps", 'S', 9, [](PlayerRecord&) {}, "Silver is for monetary influence.",
       std::string(kSweet) + "You gain 10000 gold.", [](PlayerRecord& p) { p.gold = 11000; }, 3, 2},
      {"silver's amount in 16 bits", 'S', 9, [](PlayerRecord& p) { p.level = 20; },
       "Silver is for monetary influence.", std::string(kSweet) + "You gain 29464 gold.",
       [](PlayerRecord& p) { p.gold = 30464; }, 20, 19},
  };
  // Each case starts from a fresh player and an unlit candle, because lighting sets
  // visit.candle_lit and the previous case has changed the player.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    door.clear_output();
    visit.candle_lit = false;
    visit.player = candle_player();
    c.set_up(visit.player);
    // The expected record starts from the player after set-up, so only the changes made by the
    // candle need listing.
    PlayerRecord expected = visit.player;
    c.change(expected);
    random.then(10, c.draw);
    if (c.level_drawn != 0) random.then(c.level_drawn, c.amount_draw);
    // The key is typed in lower case ('W' becomes 'w'), and the two k's dismiss the two pauses.
    door.type(std::string(1, static_cast<char>(c.key + 'a' - 'A')) + "kk");
    visit_candles(visit);
    EXPECT_TRUE(visit.candle_lit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    // Checks the exact layout: the echoed key, a blank line, the colour's line, a pause, the
    // outcome, another pause.
    EXPECT_TRUE(said(std::string(" : ") + c.key + "\r\n\r\n" + c.colour_line +
                     "\r\n<MORE>      \r\n" + c.outcome + "\r\n<MORE>      \r\n"))
        << shown_text();
    EXPECT_EQ(visit.player.encode(), expected.encode());
  }
}

// Strength is read signed: a stored 32,768 or more is below 0, so the black
// candle's loss leaves it at 0, and a gain past 32,767 wraps as the host's
// 16 bits do.
TEST_F(CandlesTest, TheBlackCandleTakesStrengthAsStoredAtTheEdgeOfSixteenBits) {
  const struct {
    uint16_t stored;
    uint16_t draw;
    uint16_t stored_after;
  } cases[] = {
      {32767, 3, 32757}, {32768, 3, 0}, {40000, 3, 0},     {65535, 3, 0},
      {10, 3, 0},        {11, 3, 1},    {32767, 9, 32773},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + " stored, draw " + std::to_string(c.draw));
    door.clear_output();
    auto bytes = candle_player().encode();
    // Strength is stored at bytes 119 and 120, low byte first, and is written straight into the
    // encoding to reach values a signed field cannot hold.
    bytes[119] = static_cast<uint8_t>(c.stored & 0xFF);
    bytes[120] = static_cast<uint8_t>(c.stored >> 8);
    visit.player = PlayerRecord::decode(bytes);
    random.then(10, c.draw);
    door.type("bkk");
    visit_candles(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_TRUE(said(c.draw < 4 ? "It saps 10 strength from you." : "You gain 6 strength."));
    bytes[119] = static_cast<uint8_t>(c.stored_after & 0xFF);
    bytes[120] = static_cast<uint8_t>(c.stored_after >> 8);
    // Only the two strength bytes may differ from the planted record.
    EXPECT_EQ(visit.player.encode(), bytes);
  }
}

TEST_F(CandlesTest, YellowAndOrangeWriteSixteenBitFields) {
  // Raw bytes planted after each 16-bit field's low byte act as high bytes once the record is
  // re-decoded, so a write of only the low byte would leave 0x77 behind.
  visit.player.raw[126] = 0x77;  // the byte after seen_barmaid
  visit.player.raw[230] = 0x77;  // the byte after forest_event
  visit.player = PlayerRecord::decode(visit.player.raw);
  // Draw 9 helps for both colours: yellow clears seen_barmaid and orange sets forest_event.
  random.then(10, 9);
  door.type("ykk");
  visit_candles(visit);
  random.then(10, 9);
  door.type("okk");
  visit_candles(visit);
  const auto bytes = visit.player.encode();
  EXPECT_EQ(bytes[125], 0);
  EXPECT_EQ(bytes[126], 0);
  EXPECT_EQ(bytes[163], 0);
  EXPECT_EQ(bytes[229], 5);
  EXPECT_EQ(bytes[230], 0);
}

TEST_F(CandlesTest, OnlyAColourLeavesTheCandles) {
  random.then(10, 5);
  // Keys other than a colour only redraw the menu, so the visit goes on until R lights the red
  // candle.
  door.type(
      "?v"
      "k"
      "2rkk");
  visit_candles(visit);
  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(sections_shown(door.output()), (Sections{"CANDLES", "CANDLES", "CANDLES", "CANDLES"}));
  EXPECT_TRUE(said("Red is for war and death."));
  // Draw 5 helps red: 10 forest fights become 13.
  EXPECT_EQ(visit.player.forest_fights, 13);
}

TEST_F(CandlesTest, RedCanKill) {
  // Experience is not reset between draws, so the first death leaves 900 and the second takes 10
  // percent of that: 810.
  visit.player.experience = 1000;
  for (const uint16_t draw : {uint16_t{0}, uint16_t{2}}) {
    SCOPED_TRACE(draw);
    door.clear_output();
    // The news file is emptied for each draw so that only this death's line is compared.
    testing::write_file(host_file("lognow.txt"), "");
    visit.player.dead = 0;
    random.then(10, draw);
    door.type("rkk");
    // A death ends the visit, which expect_visit_ends requires.
    expect_visit_ends([&] { visit_candles(visit); });
    EXPECT_EQ(door.keys_left(), 0u);
    const std::string text = shown_text();
    const std::string end = "You also lose 10 percent of your experience.\r\n<MORE>      \r\n";
    ASSERT_GE(text.size(), end.size());
    // The experience loss and its pause are the last output of the visit.
    EXPECT_EQ(text.substr(text.size() - end.size()), end);
    // The stench, three lines of the caller's end, and the loss.
    const auto stench = text.find(std::string("<MORE>      \r\n") + kStench);
    ASSERT_NE(stench, std::string::npos);
    const std::string story = text.substr(stench, text.size() - end.size() - stench);
    EXPECT_EQ(std::count(story.begin(), story.end(), '\n'), 2 + 3);
    EXPECT_EQ(read_file(host_file("lognow.txt")),
              news_item_lines("`7Alice`9 died inhaling a putrid candle in `4G`7ravenholt`9."));
    // The stored copy shows the death was saved: hit points 0, marked dead, forest fights
    // untouched.
    const PlayerRecord stored = stored_player("Alice");
    EXPECT_EQ(stored.hit_points, 0);
    EXPECT_EQ(stored.dead, PlayerRecord::kDead);
    EXPECT_EQ(stored.experience, draw == 0 ? 900 : 810);
    EXPECT_EQ(stored.forest_fights, 10);
  }
}

}  // namespace
}  // namespace mox
