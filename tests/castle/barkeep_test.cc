/*
 * Tests for the tavern barkeep, driven through a scripted door: each test queues keys with
 * door.type and, where a draw matters, scripted results with random.then, then calls
 * visit_barkeep. It then checks the caller's gold and charm, the visible text and the sections
 * drawn. Every test also expects all typed keys to be used up, so a prompt that was skipped or
 * added shows up as leftover keys. The screens helper splits the output at each screen clear so
 * that one talk can be checked on its own.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "castle/tavern.h"
#include "support/visit_fixture.h"
#include "text/colour.h"

namespace mox {
namespace {

using testing::sections_shown;
using testing::visible;
using Sections = std::vector<std::string>;

// What the caller saw between one clearing of the screen and the next.
std::vector<std::string> screens(const std::string& output) {
  // Parts come back in output order, and part 0 is whatever came before the first clear, which may
  // be empty; "A\x1b[2JB" gives {"A", "B"}.
  std::vector<std::string> parts;
  std::size_t at = 0;
  // next + 4 steps past the four bytes of the clear sequence, so the next search starts just after
  // it.
  for (std::size_t next; (next = output.find("\x1b[2J", at)) != std::string::npos; at = next + 4)
    parts.push_back(visible(output.substr(at, next - at)));
  // The tail after the last clear is always kept, so n clears give n + 1 parts and output with no
  // clear gives one.
  parts.push_back(visible(output.substr(at)));
  return parts;
}

bool contains(const std::string& text, std::string_view part) {
  return text.find(part) != std::string::npos;
}

struct BarkeepTest : testing::VisitFixture {
  std::string shown_text() const { return visible(door.output()); }
};

TEST_F(BarkeepTest, TalkTellsItsLinesThenShowsTheScreenAgain) {
  // A copy of the whole record, compared by its encoding afterwards, shows that talking changes no
  // field of the player.
  const PlayerRecord before = visit.player;
  door.type(
      "ak"
      "pk"
      "qk"
      "wk"
      "?"
      "v"
      "k"
      "2"
      "m");
  visit_barkeep(visit);
  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(visit.player.encode(), before.encode());
  // The barkeep's section is drawn eight times in all, and each talk ends on a pause before the
  // screen is drawn again.
  EXPECT_EQ(sections_shown(door.output()), Sections(8, "BARKEEP"));

  // Each talk stands alone on a cleared screen: its lines, then the pause.
  const std::vector<std::string> seen = screens(door.output());
  // lines counts the '\n' bytes before the pause, and empty_lines counts each "\r\n\r\n", that is,
  // each blank line among them.
  const struct {
    std::size_t screen;
    long lines;
    long empty_lines;
  } talks[] = {{2, 6, 0}, {4, 8, 1}, {6, 8, 0}, {8, 6, 1}};
  for (const auto& talk : talks) {
    SCOPED_TRACE(talk.screen);
    // ASSERT rather than EXPECT, so seen[talk.screen] is never read out of range.
    ASSERT_GT(seen.size(), talk.screen);
    const std::string& s = seen[talk.screen];
    ASSERT_TRUE(contains(s, "<MORE>"));
    const std::string lines = s.substr(0, s.find("<MORE>"));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), '\n'), talk.lines);
    std::size_t empty = 0;
    // Resuming at at + 2 lets overlapping matches count, so "\r\n\r\n\r\n" is two blank lines, not
    // one.
    for (std::size_t at = lines.find("\r\n\r\n"); at != std::string::npos;
         at = lines.find("\r\n\r\n", at + 2))
      ++empty;
    EXPECT_EQ(static_cast<long>(empty), talk.empty_lines);
  }
}

TEST_F(BarkeepTest, DrinksForTheHouseNeedMoreThanTenThousand) {
  const char* const kNice = "\"Now, why, that be right mighty nice of ya.\"";
  const char* const kRound = "The bartender passes a round of drinks around the tavern.";
  const char* const kBroke = "\"I am afraid you cannot afford a round for everyone...\"";
  const char* const kMeadAsk = "\"However, I wouldn't mind some mead... if you're buying.\"";
  const char* const kThanx = "\"Why, thanx ya. That was right mighty kind of ya.\"";
  const char* const kAnyway = "\"Oh well, thanks anyway...\"";
  const struct {
    const char* name;
    int32_t gold;
    int16_t charm;
    const char* keys;  // after B, up to the barkeep's screen
    int32_t gold_after;
    int16_t charm_after;
    std::vector<const char*> said, unsaid;
  } cases[] = {
      {"round", 10001, 10, "kykk", 1, 11, {kNice, kRound, "You gain 1 charm."}, {kBroke}},
      {"declined", 50000, 10, "kn", 50000, 10, {kNice}, {kRound, kBroke}},
      {"exactly the price, mead bought",
       10000,
       10,
       "kyykk",
       9900,
       10,
       {kBroke, kMeadAsk, kThanx},
       {kRound, kAnyway}},
      {"mead refused", 500, 10, "kynkk", 500, 9, {kMeadAsk, kAnyway}, {kThanx}},
      {"mead refused at no charm", 101, 0, "kynkk", 101, 0, {kAnyway}, {kThanx}},
      {"too poor for mead", 100, 10, "kyk", 100, 10, {kBroke}, {kMeadAsk}},
  };
  // The fixture is shared by all cases: output is cleared and gold and charm are set each time,
  // and every other field carries over.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    door.clear_output();
    visit.player.gold = c.gold;
    visit.player.charm = c.charm;
    // B opens the round, the case's keys answer its questions and pauses, and M leaves so
    // visit_barkeep returns.
    door.type(std::string("b") + c.keys + "m");
    visit_barkeep(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.player.charm, c.charm_after);
    for (const char* line : c.said)
      EXPECT_TRUE(contains(shown_text(), line)) << line;
    for (const char* line : c.unsaid)
      EXPECT_FALSE(contains(shown_text(), line)) << line;
  }
}

// The raw output, not the visible text, is searched, so the colour codes of both questions must
// match exactly; 200 gold is too little for the round but enough for mead, and refusing the mead
// costs one charm.
TEST_F(BarkeepTest, TheQuestionsCarryTheirColours) {
  visit.player.gold = 200;
  door.type("bkynkkm");
  visit_barkeep(visit);
  const std::string& out = door.output();
  EXPECT_TRUE(contains(
      out, expand_colour_codes("  `7\"`4Heh`8.  `4It`8'`7s only ten`8-`4thousand gold`8...`7\" "
                               "[`0Y`2/`0N`2]  ")));
  EXPECT_TRUE(contains(
      out, expand_colour_codes("  `7\"`4S`8'`4only `%100 `4gold`8...`7\" [`0Y`2/`0N`2]  ")));
  EXPECT_EQ(visit.player.charm, 9);
  EXPECT_EQ(door.keys_left(), 0u);
}

TEST_F(BarkeepTest, ATipBuysAHint) {
  const struct {
    const char* typed;
    // Gold falls by exactly the tip; the hint comes from a draw with a bound of 21.
    int32_t gold, gold_after;
  } cases[] = {
      {"", 1000, 990},     // an empty line tips 10
      {"10", 10, 0},       // all the caller has
      {"250", 1000, 750},  //
      {"$64", 1000, 900},  // hexadecimal, as every typed amount
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    door.clear_output();
    visit.player.gold = c.gold;
    // Draw 5 picks the hint checked below, and random.left() proves it is the only draw made.
    random.then(21, 5);
    door.type(std::string("t") + c.typed + "\rkm");
    visit_barkeep(visit);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_TRUE(contains(shown_text(),
                         "How much do you tip the bartender?\r\n10]: " + std::string(c.typed) +
                             "\r\nWhy, thank ya kindly... Here's a secret I bet ya didn't know..."
                             "\r\nYe cannot kill the assassin.\r\n<MORE>"));
    // Two sections: the menu, then the menu again after the hint's pause.
    EXPECT_EQ(sections_shown(door.output()), Sections(2, "BARKEEP"));
  }
}

TEST_F(BarkeepTest, APoorTipSendsTheCallerAway) {
  const char* const kHmf =
      "\"Hmf!  You don't think very much of my establishment, huh?\r\n"
      "Well, you can leave then!\"\r\n<MORE>";
  const char* const kFool =
      "\"Who ya tryin ta fool?  You don't have that much gold!\r\n"
      "Get on outta here, punk!\"\r\n<MORE>";
  const struct {
    const char* typed;
    int32_t gold;
    const char* answer;
  } cases[] = {
      {"9", 1000, kHmf},     {"0", 1000, kHmf},   {"-50", 1000, kHmf},
      {"lots", 1000, kHmf},  {"10 ", 1000, kHmf},  // a trailing blank is not a number
      {"1001", 1000, kFool}, {"", 9, kFool},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    door.clear_output();
    visit.player.gold = c.gold;
    door.type(std::string("t") + c.typed + "\rk");
    visit_barkeep(visit);  // returns: no draw, no M needed
    // A refused tip takes no gold.
    EXPECT_EQ(visit.player.gold, c.gold);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_TRUE(contains(shown_text(), c.answer));
    // Only the first menu is drawn, since the caller is sent away rather than shown the screen
    // again.
    EXPECT_EQ(sections_shown(door.output()), Sections(1, "BARKEEP"));
  }
}

// The hints are compared exactly as printed, misspellings and colour codes included, so editing
// one of them breaks this test.
TEST_F(BarkeepTest, HintsAsTheyAreWritten) {
  const struct {
    uint16_t draw;
    const char* hint;
  } cases[] = {
      {0, "You need 150 charm to get laid."},
      {9, "green:+2/-5 health"},
      {14, "armour here is better quiality and costs less"},
      {18, "you can dice without money, just don't lose"},
      {19, "think `4A`8shwick `7is kyul`%."},
      {20, "Ahhh... I can't think of anything..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.draw);
    door.clear_output();
    // The draw, with a bound of 21, picks the hint; draw 20 is the barkeep having nothing to say.
    random.then(21, c.draw);
    door.type("t\rkm");
    visit_barkeep(visit);
    // Each hint is printed after the `2 colour code and ends its line; hint 19 carries its own
    // codes, which are expanded together with it.
    EXPECT_TRUE(contains(door.output(), expand_colour_codes("`2" + Text(c.hint)).str() + "\r\n"));
  }
}

}  // namespace
}  // namespace mox
