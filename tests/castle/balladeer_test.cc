/*
 * Tests the balladeer, who sings one of eight songs chosen by a scripted draw with bound 8. Each
 * test checks the song's lines and pauses, its effect on the player record, and the rule of one
 * song a day kept through heard_bard. hear_song types the keys that ask for a song, answer its
 * pauses and leave. song_parts cuts the song's screen between clear-screen codes at each pause so
 * stanzas can be counted. When the typed keys run out the door throws ScriptExhausted, which lets
 * a test stop in the middle of a song and inspect the record.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "castle/tavern.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::ScriptExhausted;
using testing::sections_shown;
using testing::visible;
using Sections = std::vector<std::string>;

// The pause prompt as it reads after visible() strips colour codes, with its trailing spaces and
// line break; song_parts splits on exactly this text.
constexpr const char* kPause = "<MORE>      \r\n";
constexpr const char* kNoMood = "The Balladeer is in no mood to sing right now.";

struct BalladeerTest : testing::VisitFixture {
  // A heard_bard of 0 lets the balladeer sing; after a song it reads 5, and at 5 he refuses.
  BalladeerTest() { visit.player.heard_bard = 0; }

  // Asks for one song and leaves; `pauses` keys answer its pauses.
  void hear_song(uint16_t song, int pauses) {
    door.clear_output();
    // The draw is zero-based, so song 1 is scripted as a draw of 0 from a bound of 8.
    random.then(8, static_cast<uint16_t>(song - 1));
    // 'r' asks for the song, each 'k' answers one pause, and 'w' leaves; for example, two pauses
    // type "rkkw".
    door.type("r" + std::string(static_cast<std::size_t>(pauses), 'k') + "w");
    visit_balladeer(visit);
  }

  // The song's screen cut at its pauses: the lines of each part, and what
  // follows the last pause (nothing, as the balladeer's screen comes next).
  std::vector<std::vector<std::string>> song_parts() const {
    const std::string& out = door.output();
    // Skips the first clear-screen (the balladeer's own screen) and starts after the second; 4 is
    // the length of the escape sequence. The song ends at the next clear-screen, where the
    // balladeer's screen is drawn again.
    const std::size_t start = out.find("\x1b[2J", out.find("\x1b[2J") + 1) + 4;
    const std::size_t end = out.find("\x1b[2J", start);
    const std::string text = visible(out.substr(start, end - start));
    // Starts with one part so the lines before the first pause have a home; each pause opens a new
    // part, so n pauses give n + 1 parts.
    std::vector<std::vector<std::string>> parts(1);
    for (std::size_t at = 0; at < text.size();) {
      if (text.compare(at, std::string(kPause).size(), kPause) == 0) {
        at += std::string(kPause).size();
        parts.emplace_back();
        continue;
      }
      // Each line up to its CRLF becomes one entry of the current part.
      const std::size_t line_end = text.find("\r\n", at);
      parts.back().push_back(text.substr(at, line_end - at));
      at = line_end + 2;
    }
    return parts;
  }
};

TEST_F(BalladeerTest, EachSongHasItsLinesPausesAndOutcome) {
  // verses counts the stanzas between pauses; outcome uses "" where a pause splits the closing
  // lines and "*" for a line that only has to be non-empty; effect applies the song's change to
  // the expected record.
  const struct {
    uint16_t song;
    std::vector<std::size_t> verses;   // lines before each pause
    std::vector<std::string> outcome;  // the lines after the verses, pauses as ""
    std::function<void(PlayerRecord&)> effect;
  } cases[] = {
      {1,
       {5},
       {"You spend an hour contemplating his statement.", "Lose 1 Forest Fight"},
       [](PlayerRecord& p) { p.forest_fights = 9; }},
      {2,
       {5},
       {"You spend an hour contemplating his statement.", "Lose 1 Forest Fight"},
       [](PlayerRecord& p) { p.forest_fights = 9; }},
      {3,
       {5},
       {"This haiku of pain and suffering has fortified your desire to kill.",
        "You gain five forest fights."},
       [](PlayerRecord& p) { p.forest_fights = 15; }},
      {4,
       {5},
       {"Something magic has happened elsewhere."},
       [](PlayerRecord& p) { p.forest_event = 5; }},
      {5, {12}, {"*", "*", "Gain 10 defense"}, [](PlayerRecord& p) { p.defence += 10; }},
      {6,
       {11},
       {"*", "*", "*", "*", "Gain 2700 experience."},
       [](PlayerRecord& p) { p.experience += 2700; }},
      {7,
       {5, 5, 5, 5, 5},
       {"*", "*", "*", "*", "gain five maximum hit points"},
       [](PlayerRecord& p) { p.max_hit_points = 30; }},
      {8,
       {5},
       {"This heart-rending story just tears into your soul and your change purse.",
        "You give all the money you have onhand to a nearby orphan.", "", "*", "*", "",
        "Gain 3 charm."},
       [](PlayerRecord& p) {
         p.gold = 0;
         p.charm = 13;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.song);
    visit.player = stored_player("Alice");
    visit.player.heard_bard = 0;
    // Built from the same fresh record, so only heard_bard and the case's own effect may differ
    // after the song.
    PlayerRecord expected = visit.player;
    expected.heard_bard = 5;
    c.effect(expected);
    // One pause per stanza, one after the closing lines, and one per "" in outcome. For song 8: 1
    // + 1 + 2 = 4 pauses.
    const auto pauses = c.verses.size() + 1 + std::count(c.outcome.begin(), c.outcome.end(), "");
    hear_song(c.song, static_cast<int>(pauses));
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.encode(), expected.encode());
    EXPECT_EQ(sections_shown(door.output()), Sections(2, "BALLADEER"));

    const auto parts = song_parts();
    ASSERT_EQ(parts.size(), pauses + 1);
    // Nothing follows the last pause except the next clear-screen, so the final part is empty.
    EXPECT_TRUE(parts.back().empty());
    // Three lines as the caller sits down and the music takes him, and an empty line.
    ASSERT_GE(parts[0].size(), 4u);
    // The first part opens with three lines of introduction and a blank line; the rest of it is
    // the first stanza.
    EXPECT_EQ(parts[0][3], "");
    EXPECT_EQ(parts[0].size() - 4, c.verses[0]);
    for (std::size_t i = 1; i < c.verses.size(); ++i)
      EXPECT_EQ(parts[i].size(), c.verses[i]) << "stanza " << i + 1;
    std::vector<std::string> outcome;
    // Joins the parts after the stanzas back into one list, putting "" where a pause separated
    // them; the empty last part is left out.
    for (std::size_t i = c.verses.size(); i + 1 < parts.size(); ++i) {
      if (i > c.verses.size()) outcome.push_back("");
      outcome.insert(outcome.end(), parts[i].begin(), parts[i].end());
    }
    ASSERT_EQ(outcome.size(), c.outcome.size());
    for (std::size_t i = 0; i < outcome.size(); ++i) {
      if (c.outcome[i] == "*") {
        EXPECT_FALSE(outcome[i].empty());  // a line of the implementer's words
      } else {
        EXPECT_EQ(outcome[i], c.outcome[i]);
      }
    }
  }
}

TEST_F(BalladeerTest, NoForestFightIsLostBelowTwo) {
  // Two fights drop to one, but 1, 0 and -4 stay as they are, even though the song still announces
  // the loss.
  for (int16_t fights : {int16_t{2}, int16_t{1}, int16_t{0}, int16_t{-4}}) {
    for (uint16_t song : {uint16_t{1}, uint16_t{2}}) {
      SCOPED_TRACE(std::to_string(fights) + " fights, song " + std::to_string(song));
      visit.player.heard_bard = 0;
      visit.player.forest_fights = fights;
      hear_song(song, 2);
      EXPECT_EQ(visit.player.forest_fights, fights > 1 ? fights - 1 : fights);
      EXPECT_THAT(visible(door.output()), testing::HasSubstr("Lose 1 Forest Fight"));
    }
  }
}

// The gain is the level cubed times 100: level 3 gives 27 × 100 = 2700, level 7 gives 34300, and
// level 0 gives nothing.
TEST_F(BalladeerTest, TheButterflyPaysTheCubeOfTheLevel) {
  const struct {
    uint16_t level;
    int32_t gained;
  } cases[] = {{1, 100}, {3, 2700}, {7, 34300}, {10, 100000}, {0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    visit.player.heard_bard = 0;
    visit.player.level = c.level;
    visit.player.experience = 50;
    hear_song(6, 2);
    EXPECT_EQ(visit.player.experience, 50 + c.gained);
    EXPECT_THAT(visible(door.output()), testing::HasSubstr("\r\nGain " + std::to_string(c.gained) +
                                                           " experience.\r\n<MORE>"));
  }
}

TEST_F(BalladeerTest, LastingEffectsComeOnlyAfterTheirPause) {
  // Song 7: the line drops at the pause after the reflection.
  visit.player.max_hit_points = 25;
  // Song 7 (draw 6): "r" plus five keys answers the five stanza pauses. The keys run out at the
  // pause after the reflection, before the hit-point gain is applied, yet heard_bard is already
  // set.
  random.then(8, 6);
  door.type("rkkkkk");
  EXPECT_THROW(visit_balladeer(visit), ScriptExhausted);
  EXPECT_EQ(visit.player.heard_bard, 5);
  EXPECT_EQ(visit.player.max_hit_points, 25);

  // Song 8: the purse is gone at the first pause after the story, the charm
  // comes after the last.
  visit.player.heard_bard = 0;
  visit.player.gold = 123456;
  visit.player.bank = 5000;
  // Song 8 (draw 7) has pauses after the stanza, after the orphan line, after the two reflection
  // lines and after the charm line. Three keys leave it stuck at the fourth pause, so gold is gone
  // while charm and the bank balance are untouched.
  random.then(8, 7);
  door.type("rkkk");
  EXPECT_THROW(visit_balladeer(visit), ScriptExhausted);
  EXPECT_EQ(visit.player.gold, 0);
  EXPECT_EQ(visit.player.bank, 5000);
  EXPECT_EQ(visit.player.charm, 10);
}

TEST_F(BalladeerTest, OneSongADay) {
  // A heard_bard of 5 already counts as today's song, whatever set it.
  visit.player.heard_bard = 5;  // the host's bard sang today
  const PlayerRecord before = visit.player;
  // Two refused requests and the other keys each redraw the balladeer's section, five times in
  // all, and no field of the record changes.
  door.type("rk?rk2w");
  visit_balladeer(visit);  // no draw is scripted: none may happen
  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(visit.player.encode(), before.encode());
  EXPECT_EQ(sections_shown(door.output()), Sections(5, "BALLADEER"));
  const std::string shown = visible(door.output());
  EXPECT_THAT(shown, testing::HasSubstr(" : R\r\n" + std::string(kNoMood) + "\r\n" + kPause));

  // A song heard here uses up the day too.
  visit.player.heard_bard = 0;
  // Sets heard_bard to 5, so the next request below is refused.
  hear_song(4, 2);
  door.clear_output();
  door.type("rkw");
  visit_balladeer(visit);
  EXPECT_THAT(visible(door.output()), testing::HasSubstr(kNoMood));
  EXPECT_EQ(door.keys_left(), 0u);
}

}  // namespace
}  // namespace mox
