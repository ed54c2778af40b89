// A whole visit driven in-process from the caller's name to the end of the
// visit: a first visit, the gate, a fight with the doppelganger won, the
// courtyard, a deposit at the bank and out through the courtyard, with every
// key and every draw scripted and the board's files checked afterwards.
#include "app/run_visit.h"
#include "base/version.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "support/castle_output.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"
#include "text/colour.h"

namespace mox {
namespace {

using testing::kMore;
using testing::lines;

using testing::read_file;
using testing::read_players;
using testing::read_visitors;
using testing::visible;

// The prompt as the caller reads it, the key echoed after it.
std::string prompt(const std::string& title, const std::string& keys, bool help, char key) {
  return "\r\n  " + title + (help ? "  (? for Menu)\r\n" : "") + "  (" + keys +
         ")\r\n\r\n  Your command, Alice : " + key + "\r\n";
}

std::set<std::string> files_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

void put_le(std::string& bytes, std::size_t at, int64_t value, std::size_t width) {
  for (std::size_t i = 0; i < width; ++i)
    bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

struct VisitFlowTest : testing::VisitFixture {
  VisitFlowTest() {
    PlayerRecord alice = testing::make_player("Alice");
    alice.hit_points = 20;
    alice.strength = 20;
    alice.defence = 15;
    alice.weapon_name = "Short Sword";
    alice.sex = PlayerRecord::kFemale;
    // High enough that the guard's reward passes the top of its 16 bits.
    alice.level = 109;
    alice.experience = 2'000'000;
    alice.gold = 1000;
    alice.bank = 5000;
    alice.gems = 8;
    testing::write_players(visit.player_file, {alice, read_players(visit.player_file)[1]});
  }
};

TEST_F(VisitFlowTest, FirstVisitWinsAtTheGateAndBanksInTheMarket) {
  const std::string players_before = read_file(visit.player_file);
  ASSERT_EQ(players_before.size(), 2 * PlayerRecord::kSize);
  const std::string host_before = read_file(host_file("info.1"));
  ASSERT_FALSE(std::filesystem::exists(module_file("mox.pd")));  // a first visit

  const struct Draw {
    uint16_t bound, value;
  } draws[] = {
      {10, 4},                       // a first visit: no road event (only 9 brings one)
      {200, 170},                    // price mood 71
      {3, 1},                        // the second intro screen
      {80, 0},                       // no sign before the intro
      {80, 0},                       // nor before the gate
      {10, 7},    {10, 1}, {10, 6},  // Alice hits: 20 + 6 - 15 - 1
      {10, 5},    {10, 2}, {10, 4},  // the guard hits back: 20 + 4 - 15 - 2
      {10, 2},                       // Alice misses
      {10, 9},    {10, 9}, {10, 3},  // the guard: 20 + 3 - 15 - 9, blocked
      {10, 4},    {10, 0}, {10, 9},  // Alice: 20 + 9 - 15 - 0 fells him
      {10, 3},                       // a gem
      {5, 2},                        // and a witness
      {80, 0},    {80, 0}, {80, 0},  // courtyard, market, bank
      {80, 0},    {80, 0}, {80, 0},  // bank, market, courtyard
  };
  for (const Draw& d : draws)
    random.then(d.bound, d.value);
  door.minutes = 17;
  door.type(
      "k"       // the version line's pause
      "k"       // the intro
      "i"       // insult the guard
      "aaa"     // three exchanges
      "kk"      // the victory's pauses
      "p"       // to the market
      "y"       // into the bank
      "d600\r"  // a deposit
      "k"       // thanked
      "r"       // out of the bank
      "r"       // out of the market
      "r");     // out of the castle
  expect_visit_ends([&] { run_visit(visit, "Alice"); });

  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(random.left(), 0u);
  std::vector<uint16_t> bounds;
  for (const Draw& d : draws)
    bounds.push_back(d.bound);
  EXPECT_EQ(random.bounds_drawn(), bounds);  // no draw beyond the script

  // What the caller read, all of it but the four lines of the melting guard.
  const std::string head =
      "Gravenholt version: 18:51...8-05-95...v2.52\r\n" + std::string(kMore) +
      "[[INTROROOM2]]\r\n"
      "[[GATE]]\r\n" +
      prompt("Gate", "H,I,R,V", true, 'I') +
      " \r\n \r\n"
      "\"What!?!? What did you call my mother?!?! Why you little...\"\r\n \r\n"
      "The guard lowers the moat and steps upon it, approaching you with\r\n"
      "his Short Sword drawn.  His features meld to yours and you find yourself\r\n"
      "facing your complete duplicate.  You deduce correctly that he is a\r\n"
      "doppelganger.\r\n"
      "He has 20 life left.\r\n \r\n(A)ttack\r\n(R)un Away! \r\n \r\n" +
      prompt("HP[20]", "A,R,V", false, 'A') +
      "You hit him for 10 damage.\r\n"
      "He hit you for 7 damage.\r\n"
      "He has 10 life left.\r\n \r\n(A)ttack\r\n(R)un Away! \r\n \r\n" +
      prompt("HP[13]", "A,R,V", false, 'A') +
      "You missed him!\r\n"
      "He hits you but the armour blocks it.\r\n"
      "He has 10 life left.\r\n \r\n(A)ttack\r\n(R)un Away! \r\n \r\n" +
      prompt("HP[13]", "A,R,V", false, 'A') +
      "You hit him for 14 damage.\r\n"
      "You have vanquished the guard!\r\n \r\n";
  const std::string tail =
      "\r\n You have found a gem!\r\n \r\n"
      "You have gained -32765 experience.\r\n"
      "Unfortunately, the militia does not pay well, and he has no money.\r\n" +
      std::string(kMore) + "You spit on the guard's corpse as you enter the castle.\r\n" + kMore +
      "[[COURTYARD]]\r\n" + prompt("Courtyard", "F,I,P,R,S,V", true, 'P') + "[[MARKETR]]\r\n" +
      prompt("Market", "A,E,R,T,W,Y,V", true, 'Y') +
      "[[BANK]]\r\n"
      "Gold on Hand: 1,000    Gold in Bank: 5,000\r\n\r\n" +
      prompt("Ye Olde Bank", "D,R,W,V", true, 'D') +
      "Gold on Hand..........: 1,000\r\n"
      "Gold in Bank..........: 5,000\r\n"
      "\"How much would you like to deposit, ma'am?\"     (1 for all)\r\n"
      "\r\n"
      ": 600\r\n"
      "\r\n"
      "\"Thank you, ma'am.\"\r\n" +
      kMore +
      "[[BANK]]\r\n"
      "Gold on Hand: 400    Gold in Bank: 5,600\r\n\r\n" +
      prompt("Ye Olde Bank", "D,R,W,V", true, 'R') + "[[MARKETR]]\r\n" +
      prompt("Market", "A,E,R,T,W,Y,V", true, 'R') + "[[COURTYARD]]\r\n" +
      prompt("Courtyard", "F,I,P,R,S,V", true, 'R');
  const std::string shown = visible(door.output());
  ASSERT_TRUE(shown.starts_with(head)) << shown;
  ASSERT_TRUE(shown.ends_with(tail)) << shown;
  ASSERT_GE(shown.size(), head.size() + tail.size());
  const std::string melting = shown.substr(head.size(), shown.size() - head.size() - tail.size());
  std::size_t line_ends = 0;
  for (std::size_t at = melting.find("\r\n"); at != std::string::npos;
       at = melting.find("\r\n", at + 2))
    ++line_ends;
  EXPECT_EQ(line_ends, 4u) << melting;
  EXPECT_THAT(melting, testing::Not(testing::HasSubstr("\r\n\r\n"))) << melting;

  // The colours of the quoted texts, and the screens cleared where they must be.
  const std::string out = door.output();
  EXPECT_TRUE(out.starts_with("\x1b[2J" + lines({version_line()})));
  EXPECT_THAT(out, testing::HasSubstr("\x1b[2J[[INTROROOM2]]\r\n"));  // no green prefix
  EXPECT_THAT(
      out,
      testing::HasSubstr(
          "\x1b[2J" + lines({" ", " ",
                             "`7\"`@W`4hat`8!`%?`8!`%? `@W`4hat did you call my mother`%?`8!`%?`8! "
                             "`@W`4hy you little`9...`7\""})));
  EXPECT_THAT(out, testing::HasSubstr(lines({"You have gained `%-32765 experience."})));
  EXPECT_THAT(out, testing::HasSubstr(
                       expand_colour_codes("`2`7\"`4How much would you like to deposit, ").str() +
                       lines({"`4ma'am?`7\"     `2(1 for all)", ""}) +
                       expand_colour_codes("`2`8: `2").str() + "600\r\n" + lines({""}) +
                       expand_colour_codes("`2`7\"`4Thank you, ").str() + lines({"`4ma'am.`7\""})));

  // player.dat: Alice's record changed in exactly these fields, at their
  // offsets and widths; Bob's untouched.
  const std::string players = read_file(visit.player_file);
  ASSERT_EQ(players.size(), 2 * PlayerRecord::kSize);
  std::string alice = players_before.substr(0, PlayerRecord::kSize);
  put_le(alice, 72, 13, 2);                  // hit points: 20 less the guard's 7
  put_le(alice, 109, 400, 4);                // gold
  put_le(alice, 113, 5600, 4);               // bank
  put_le(alice, 156, 9, 2);                  // gems: the one found
  put_le(alice, 158, 2'000'000 - 32765, 4);  // 109 * 300 + 71 wraps to -32765
  EXPECT_EQ(players.substr(0, PlayerRecord::kSize), alice);
  EXPECT_EQ(players.substr(PlayerRecord::kSize), players_before.substr(PlayerRecord::kSize));
  EXPECT_EQ(stored_player("Alice").dead, 0);

  // mox.pd: the record made on this first visit, with the fight's marks.
  EXPECT_EQ(read_file(module_file("mox.pd")).size(), VisitorRecord::kSize);
  const std::vector<VisitorRecord> visitors = read_visitors(module_file("mox.pd"));
  ASSERT_EQ(visitors.size(), 1u);
  EXPECT_EQ(visitors[0].name, "Alice");
  EXPECT_EQ(visitors[0].last_visit, "08/05/1995");
  EXPECT_EQ(visitors[0].guard_slain, 1);
  EXPECT_EQ(visitors[0].unsuspected, 0);  // the witness saw it
  EXPECT_TRUE(visitors[0].assassin_message.empty());
  EXPECT_EQ(visitors[0].sibling_thought, 0);
  EXPECT_EQ(visitors[0].heroics_proclaimed, 0);
  EXPECT_EQ(visitors[0].treasury, 0);

  // Neither the victory nor a deposit makes the news.
  EXPECT_EQ(read_file(host_file("lognow.txt")), "");
  // The minutes left on line 5, every other line as the host wrote it.
  std::string info = host_before;
  ASSERT_EQ(info.substr(12, 4), "30\r\n");
  info.replace(12, 2, "17");
  EXPECT_EQ(read_file(host_file("info.1")), info);

  // No lock or temporary copy is left behind.
  EXPECT_EQ(files_in(visit.host_dir),
            (std::set<std::string>{"info.1", "lognow.txt", "node1.dat", "player.dat"}));
  EXPECT_EQ(files_in(visit.module_dir), (std::set<std::string>{"MOX.PHE", "mox.pd", "mox.she"}));
}

}  // namespace
}  // namespace mox
