/*
 * Drives the castle gate and the fight with its guard through the visit fixture, with every random
 * draw queued in order and every key typed ahead, then checks the screen text, the news file and
 * the stored player and visitor records. The guard fights with the caller's own strength, defence
 * and life, so the stats the fixture sets fix both sides' blows. miss() and hit() queue the draws
 * that one strike consumes. strikes() pulls the attack lines out of the visible output so a test
 * can compare a whole exchange in order. Most tests also check that every queued draw and typed
 * key is used up.
 */
#include "castle/gate_guard.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "castle/gate.h"
#include "data/news.h"
#include "data/visitor_file.h"
#include "support/castle_output.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"
#include "text/colour.h"

namespace mox {
namespace {

using testing::count;
using testing::lines;

using testing::read_file;
using testing::sections_shown;
using testing::visible;

// The lines of the strikes, in the order they were written.
std::vector<std::string> strikes(const std::string& shown) {
  // Prefixes that mark a strike line; no line can start with two of them, so each strike is kept
  // once.
  static constexpr std::string_view kStarts[] = {"You missed him!", "You hit him ",
                                                 "He misses you.", "He hits you ", "He hit you "};
  std::vector<std::string> found;
  std::size_t at = 0;
  while (at < shown.size()) {
    const std::size_t end = shown.find("\r\n", at);
    // A last line with no CR LF leaves end at npos, so substr takes the rest of the text and the
    // loop then stops.
    const std::string line = shown.substr(at, end - at);
    for (std::string_view start : kStarts) {
      if (line.starts_with(start)) found.push_back(line);
    }
    if (end == std::string::npos) break;
    // Steps past the two bytes of CR LF.
    at = end + 2;
  }
  return found;
}

struct GateGuardTest : testing::VisitFixture {
  GateGuardTest() {
    // Every test's own draws queue behind this one.
    random.then(10, 0);
    load_visitor(visit);
    // The guard carries this weapon name into his approach text, as the first test's screen shows.
    visit.player.weapon_name = "Short Sword";
    visit.player.hit_points = 20;
    visit.player.strength = 20;
    visit.player.defence = 15;
  }
  std::string news() const { return read_file(host_file("lognow.txt")); }
  // Draws of 0 to 3 miss, 4 to 9 hit.
  void miss() { random.then(10, 3); }
  // After the hit draw come two draws of 10; the strikes below fit damage = strength + d2 −
  // defence − d1, so hit(0, 9) at strength 20 against defence 15 gives 14, a result of 0 is a
  // glancing blow and one below 0 is blocked.
  void hit(uint16_t d1, uint16_t d2) { random.then(10, 4).then(10, d1).then(10, d2); }
};

using Strikes = std::vector<std::string>;

// i brings the guard out, v shows the stats and k returns from them, r runs away, and k passes the
// <MORE> after the coward line.
TEST_F(GateGuardTest, InsultAtTheGateThenRunAway) {
  const PlayerRecord before = visit.player;
  // The stats screen in between costs no exchange.
  door.type(
      "i"
      "vk"
      "r"
      "k");
  expect_visit_ends([&] { visit_gate(visit); });

  const std::string out = door.output();
  EXPECT_THAT(out,
              testing::HasSubstr(
                  "\x1b[2J" +
                  lines({" ", " ",
                         "`7\"`@W`4hat`8!`%?`8!`%? `@W`4hat did you call my mother`%?`8!`%?`8! "
                         "`@W`4hy you little`9...`7\"",
                         " ", "The guard lowers the moat and steps upon it, approaching you with",
                         "his Short Sword drawn.  His features meld to yours and you find yourself",
                         "facing your complete duplicate.  You deduce correctly that he is a",
                         "doppelganger.", "He has 20 life left.", " ", "(`5A`2)ttack",
                         "(`5R`2)un Away! ", " "})));
  const std::string shown = visible(out);
  // The guard's life and the HP prompt each appear twice: once when the fight opens and again
  // after the stats screen.
  EXPECT_EQ(count(shown, "He has 20 life left."), 2u);
  EXPECT_EQ(count(shown, "\r\n  HP[20]  (A,R,V)\r\n"), 2u);
  EXPECT_THAT(out, testing::HasSubstr(lines(
                       {"`7\"`4You coward!!!  Come back and fight like a real whatchamacallit!`7\"",
                        "He screams, as you run away to the safety of the village."})));
  EXPECT_THAT(shown, testing::HasSubstr("the safety of the village.\r\n<MORE>"));
  EXPECT_EQ(news(), news_item_lines("`7Alice`7 ran away from the guard in `9G`7ravenholt`%."));
  EXPECT_EQ(sections_shown(out), std::vector<std::string>{"GATE"});

  // Running away leaves the stored player unchanged byte for byte, and the visitor record keeps
  // guard_slain at 0 and unsuspected at 1.
  EXPECT_EQ(stored_player("Alice").encode(), before.encode());
  ASSERT_EQ(stored_visitors().size(), 1u);
  EXPECT_EQ(stored_visitors()[0].guard_slain, 0);
  EXPECT_EQ(stored_visitors()[0].unsuspected, 1);
  EXPECT_EQ(door.keys_left(), 0u);
}

TEST_F(GateGuardTest, VictoryFromTheTalkWithTheGuardOpensTheCourtyard) {
  // Both sides strike with 20 against a defence of 15.
  hit(0, 9);                      // you: 20 + 9 - 15 - 0
  miss();                         // he
  hit(5, 0);                      // you: 20 + 0 - 15 - 5, nothing
  hit(0, 9);                      // he
  miss();                         // you
  hit(9, 0);                      // he: 20 + 0 - 15 - 9, blocked
  hit(2, 8);                      // you: 11, and a dead guard never answers
  random.then(10, 3).then(5, 2);  // a gem, and a witness
  visit.price_mood = 0;
  // After h and i, the four a's make the caller's four strikes, kk passes the two pauses after the
  // win, and r leaves the courtyard, which ends the visit.
  door.type(
      "hi"
      "aaaa"
      "kk"
      "r");
  expect_visit_ends([&] { visit_gate(visit); });

  const std::string out = door.output();
  const std::string shown = visible(out);
  EXPECT_EQ(strikes(shown),
            (Strikes{"You hit him for 14 damage.", "He misses you.",
                     "You hit him with a glancing blow, doing no damage.",
                     "He hit you for 14 damage.", "You missed him!",
                     "He hits you but the armour blocks it.", "You hit him for 11 damage."}));
  // The guard shows 20 life only before the first round; after the 14 he has 6, shown before each
  // of the three later rounds. The caller has HP 20 before rounds one and two, then 6 after the
  // guard's hit of 14.
  EXPECT_EQ(count(shown, "He has 20 life left."), 1u);
  EXPECT_EQ(count(shown, "He has 6 life left."), 3u);
  EXPECT_EQ(count(shown, "  HP[20]  (A,R,V)"), 2u);
  EXPECT_EQ(count(shown, "  HP[6]  (A,R,V)"), 2u);
  EXPECT_THAT(out, testing::HasSubstr(lines(
                       {"You hit him for 11 damage.", "You have vanquished the guard!", " "})));
  EXPECT_THAT(out, testing::HasSubstr(lines(
                       {"", " You have found a gem!", " ", "You have gained `%900 experience.",
                        "Unfortunately, the militia does not pay well, and he has no money."})));
  EXPECT_THAT(shown, testing::HasSubstr(
                         "no money.\r\n<MORE>      \r\n"
                         "You spit on the guard's corpse as you enter the castle.\r\n<MORE>"));
  EXPECT_EQ(sections_shown(out), (std::vector<std::string>{"GATE", "GUARD", "COURTYARD"}));
  EXPECT_EQ(news(), "");
  // Seven strikes and the two reward draws use every queued draw, because the slain guard makes no
  // reply.
  EXPECT_EQ(random.left(), 0u);

  const PlayerRecord stored = stored_player("Alice");
  EXPECT_EQ(stored.hit_points, 6);
  EXPECT_EQ(stored.gems, 9);
  // 900 is this caller's reward at mood 0; the reward test below works through the rule.
  EXPECT_EQ(stored.experience, 1234 + 900);
  EXPECT_EQ(stored.dead, 0);
  ASSERT_EQ(stored_visitors().size(), 1u);
  EXPECT_EQ(stored_visitors()[0].guard_slain, 1);
  EXPECT_EQ(stored_visitors()[0].unsuspected, 0);
}

// A stored strength of 32,768 or more is below 0 for the caller's blows as
// for the guard's copy of it: neither side's hit does damage.
TEST_F(GateGuardTest, AStrengthStoredPast32767StrikesBelow0OnBothSides) {
  auto bytes = visit.player.encode();
  bytes[119] = 40000 & 0xFF;  // read as -25,536
  bytes[120] = 40000 >> 8;
  visit.player = PlayerRecord::decode(bytes);
  hit(0, 9);  // you: -25,536 + 9 - 15 - 0
  hit(0, 9);  // he: the same
  door.type(
      "i"
      "a"
      "r"
      "k");
  expect_visit_ends([&] { visit_gate(visit); });
  // Both strikes still consume their draws even though neither does damage.
  EXPECT_EQ(random.left(), 0u);
  EXPECT_EQ(strikes(visible(door.output())),
            (Strikes{"You hit him with a glancing blow, doing no damage.",
                     "He hits you but the armour blocks it."}));
  const auto stored = stored_player("Alice").encode();
  // The raw 40000 survives the save: decoding and encoding keep both bytes as they were.
  EXPECT_EQ(stored[119] | stored[120] << 8, 40000);
}

TEST_F(GateGuardTest, DeathKeepsTheWoundsAndCostsATenthOfExperience) {
  visit.player.hit_points = 5;
  visit.player.strength = 10;
  visit.player.defence = 10;
  visit.player.experience = 1005;
  miss();     // you
  hit(0, 9);  // he: 10 + 9 - 10 - 0
  door.type(
      "a"
      "k");
  // Called straight into the fight, the visit ends with kDead.
  EXPECT_EQ(expect_visit_ends([&] { fight_gate_guard(visit); }), EndReason::kDead);

  EXPECT_THAT(door.output(),
              testing::HasSubstr(lines({"He hit you for 9 damage.",
                                        "The lowlife punk has killed you!  That was rude!",
                                        "You also lose 10 percent of your experience."})));
  EXPECT_THAT(visible(door.output()), testing::HasSubstr("of your experience.\r\n<MORE>"));
  EXPECT_EQ(news(), news_item_lines("`7Alice`9 was killed by the guard in `4G`7ravenholt."));
  const PlayerRecord stored = stored_player("Alice");
  EXPECT_EQ(stored.dead, PlayerRecord::kDead);
  // A tenth of 1005 comes off as 100, leaving 905.
  EXPECT_EQ(stored.experience, 905);
  // The wounds stay: 5 life less the 9 damage leaves -4.
  EXPECT_EQ(stored.hit_points, -4);
  EXPECT_EQ(stored_visitors()[0].guard_slain, 0);
}

TEST_F(GateGuardTest, AGuardCopiedFromACallerWithNoLifeFallsAfterTheFirstKey) {
  const struct {
    int16_t hit_points;
    const char* keys;
    bool swings;  // the caller strikes (and misses); the dead guard must not answer
  } cases[] = {
      {0, "a", true},
      {0, "r", false},
      {0, "vk", false},
      {-3, "a", true},
  };
  // Each case clears the output first, since the cases share one fixture.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys + std::string(" at ") + std::to_string(c.hit_points));
    door.clear_output();
    visit.player.hit_points = c.hit_points;
    if (c.swings) miss();
    // Reward draws: in the reward test, a gem draw of 0 and a witness draw of 0 find no gem and
    // leave the caller unsuspected.
    random.then(10, 0).then(5, 0);
    door.type(c.keys + std::string("kk") + "r");
    expect_visit_ends([&] { fight_gate_guard(visit); });
    const std::string shown = visible(door.output());
    // The guard's life is shown once, at the start, whichever key comes first; even r brings no
    // coward line.
    EXPECT_EQ(count(shown, " life left."), 1u);
    EXPECT_THAT(shown,
                testing::HasSubstr("He has " + std::to_string(c.hit_points) + " life left."));
    EXPECT_EQ(count(shown, "You missed him!"), c.swings ? 1u : 0u);
    EXPECT_THAT(shown, testing::HasSubstr("You have vanquished the guard!"));
    EXPECT_THAT(shown, testing::Not(testing::HasSubstr("coward")));
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(door.keys_left(), 0u);
    // The caller's own life is stored as it was set.
    EXPECT_EQ(stored_player("Alice").hit_points, c.hit_points);
  }
  EXPECT_EQ(news(), "");
}

TEST_F(GateGuardTest, TheRewardIsWorkedOutIn16BitsAndTheChancesOfAGemAndAWitness) {
  // The rewards fit 300 per level plus the mood, kept to 16 bits: 3 × 300 − 99 = 801, while 109 ×
  // 300 + 100 = 32800 wraps to −32736.
  const struct {
    uint16_t level;
    int16_t mood;
    uint16_t gem_draw, witness_draw;
    const char* reward;
    bool gem, suspected;
  } cases[] = {
      {3, -99, 3, 2, "801", true, true},        {3, 100, 2, 1, "1000", false, false},
      {0, -99, 4, 3, "-99", false, false},      {109, 67, 9, 4, "32767", false, false},
      {109, 100, 0, 0, "-32736", false, false},  // 32800 does not fit
      {110, -99, 3, 2, "-32635", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("level " + std::to_string(c.level) + " mood " + std::to_string(c.mood));
    door.clear_output();
    // With no life the guard falls at the first key, as the previous test shows, so r leads
    // straight to the reward.
    visit.player.hit_points = 0;
    visit.player.level = c.level;
    visit.player.experience = 50000;
    visit.player.gems = 8;
    visit.price_mood = c.mood;
    // Set again each case, since a witness in an earlier case clears it.
    visit.visitor.unsuspected = 1;
    // Among these cases only a gem draw of 3 finds a gem and only a witness draw of 2 marks the
    // caller suspected.
    random.then(10, c.gem_draw).then(5, c.witness_draw);
    door.type(
        "r"
        "kk"
        "r");
    expect_visit_ends([&] { fight_gate_guard(visit); });
    EXPECT_THAT(
        door.output(),
        testing::HasSubstr(lines({std::string("You have gained `%") + c.reward + " experience."})));
    EXPECT_EQ(count(visible(door.output()), "You have found a gem!"), c.gem ? 1u : 0u);
    const PlayerRecord stored = stored_player("Alice");
    // The stored experience adds the 16-bit reward to 50000, so a wrapped reward lowers it.
    EXPECT_EQ(stored.experience, 50000 + std::stoi(c.reward));
    EXPECT_EQ(stored.gems, c.gem ? 9 : 8);
    ASSERT_EQ(stored_visitors().size(), 1u);
    EXPECT_EQ(stored_visitors()[0].unsuspected, c.suspected ? 0 : 1);
    EXPECT_EQ(stored_visitors()[0].guard_slain, 1);
  }
}

}  // namespace
}  // namespace mox
