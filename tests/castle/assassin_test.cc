/*
 * Drives the Royal Assassin's shadows with scripted keys and draws. It checks prices, both copies
 * of the caller's purse, the victim's records in player.dat and mox.pd, Bob's mail file mail1.dat
 * and the news file. The fixture gives Alice and Bob each a visitor record in mox.pd, writes a
 * three-line insult template file, and fixes the price mood at 7, so prices then follow from the
 * victim's level. InterruptedDoor changes Bob's stored record at a chosen key, as another node
 * would, to show that each deed works on the victim as he stands when it is done.
 */
#include "castle/assassin.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "castle/inner_castle.h"
#include "castle/sent_lines.h"
#include "data/news.h"
#include "data/visitor_file.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::lines;
using testing::read_file;
using testing::sections_shown;
using testing::sent;
using testing::visible;

using Sections = std::vector<std::string>;

// At mood 7 the rows expect an insult to cost 7 more, a contract 700 more and a disfigurement 350
// more. A change of sex is unaffected.
constexpr int16_t kMood = 7;
constexpr const char* kCannotAfford =
    "`7\"`4I am afraid you cannot afford these services at this time.`7\"";

std::string mail_of(const Text& sender, const Text& body) {
  return mail_message_lines(sender, body);
}

struct AssassinTest : testing::VisitFixture {
  AssassinTest() {
    random.then(10, 0);
    load_visitor(visit);
    VisitorRecord bob;
    bob.name = "Bob";
    bob.last_visit = "08/04/1995";
    bob.treasury = 321;
    // Without a visitor record of his own, Bob could not be marked for a contract.
    testing::write_visitors(module_file("mox.pd"), {stored_visitors()[0], bob});
    // The first line is the count, then one template per line. A star becomes the victim's name,
    // and a line without one is used as it stands.
    testing::write_file(module_file("mox.ins"),
                        "3 insults\r\n`2Everyone laughs at `0*`2.\r\n*\r\nno star\r\n");
    visit.price_mood = kMood;
  }

  // Rewrites the whole player file with one record changed: index 0 is Alice and index 1 is Bob.
  void change_stored(std::size_t index, const std::function<void(PlayerRecord&)>& change) {
    auto players = testing::read_players(visit.player_file);
    change(players[index]);
    testing::write_players(visit.player_file, players);
  }
  void change_bob(const std::function<void(PlayerRecord&)>& change) { change_stored(1, change); }
  // The caller's purse, in the visit and in player.dat alike.
  void give_alice(int32_t gold) {
    // Both purses are set, because payment is checked in the visit and in player.dat separately.
    visit.player.gold = gold;
    change_stored(0, [gold](PlayerRecord& p) { p.gold = gold; });
  }
  PlayerRecord bob() const { return stored_player("Bob"); }
  // Alice's visit again, on a door of its own.
  Visit visit_through(TextOps& door_io) {
    // Shares the fixture's random and clock but reads keys from door_io, so a scripted door can
    // interrupt it. The mood is set again because this Visit is built fresh.
    Visit caller{door_io, random, clock};
    caller.host_dir = visit.host_dir;
    caller.module_dir = visit.module_dir;
    caller.player_file = visit.player_file;
    caller.player = visit.player;
    caller.visitor = visit.visitor;
    caller.price_mood = kMood;
    return caller;
  }
  std::string news() const { return read_file(host_file("lognow.txt")); }
  std::string bobs_mail() const { return read_file(host_file("mail1.dat")); }
  bool bob_has_mail() const { return std::filesystem::exists(host_file("mail1.dat")); }
  std::vector<std::string> shown_sections() const { return sections_shown(door.output()); }
};

// The offer as the caller sees it, in bytes.
std::string offer(char service, int64_t price, const std::string& name) {
  // Rebuilt piece by piece because the output is compared byte for byte. The insult carries its
  // amount inside the first sent piece. The other services send amount, words and name as separate
  // pieces and end with the closing quote on its own line.
  const std::string amount = std::to_string(price);
  if (service == 'i') {
    return sent("`7\"`4I'll only charge you `0" + amount + "`4 to insult ") +
           sent("`%" + name + "`4.`7\"") + lines({""}) + sent("  Yes or No [`0Y`2/`0N`2]  ");
  }
  const char* words = service == 'a'   ? "`4 to assassinate "
                      : service == 'c' ? "`4 to change the sex of "
                                       : "`4 to disfigure ";
  return sent("`7\"`4I'll only charge you ") + sent("`0" + amount) + sent(words) +
         sent("`%" + name) + lines({"`4.`7\""}) + lines({""}) + sent("  Yes or No [`0Y`2/`0N`2]  ");
}

TEST_F(AssassinTest, ASuccessfulSearchFindsTheShadowsAndTheirWaysOut) {
  // Scripts a search that succeeds.
  random.then(11, 3);
  door.type(
      "s?kk"
      "r");  // ? redraws, K leaves laughing
  visit_inner_castle(visit);
  EXPECT_EQ(shown_sections(), (Sections{"INNERCASTLE", "SHADOWS", "SHADOWS", "INNERCASTLE"}));
  const std::string shown = visible(door.output());
  EXPECT_THAT(shown, testing::HasSubstr("  In the Shadows  (? for Menu)\r\n  (A,C,D,I,K,N,V)\r\n"));
  EXPECT_THAT(
      door.output(),
      testing::HasSubstr("\x1b[2J" +
                         lines({"The Royal Assassin melds into the shadows, laughing wildly."}) +
                         sent("<")));

  door.clear_output();
  door.type("n");  // N leaves at once
  visit_shadows(visit);
  EXPECT_EQ(shown_sections(), Sections{"SHADOWS"});
  EXPECT_EQ(visible(door.output()).find("melds"), std::string::npos);
  EXPECT_EQ(door.keys_left(), 0u);
  EXPECT_EQ(visit.player.forest_fights, 9);
}

TEST_F(AssassinTest, PricesRiseWithTheVictimsLevelAndMoveWithTheMood) {
  const struct {
    uint16_t level;
    int16_t mood;
    std::array<int64_t, 4> prices;  // insult, assassinate, change sex, disfigure
  } rows[] = {
      {1, kMood, {4007, 500700, 10000, 25350}},
      {1, -99, {3901, 490100, 10000, 20050}},
      {1, 100, {4100, 510000, 10000, 30000}},
      {3, kMood, {12007, 1500700, 30000, 75350}},
      {5, kMood, {20007, 2500700, 50000, 125350}},
      {6, kMood, {24007, 4500700, 60000, 300350}},
      {9, kMood, {36007, 6750700, 90000, 450350}},
      {10, kMood, {40007, 10000700, 100000, 1000350}},
      // Past what 32 bits hold: shown as it is, and no purse can pay it.
      {65535, kMood, {262140007, 65535000700, 655350000, 6553500350}},
  };
  const char services[] = {'i', 'a', 'c', 'd'};
  // The four refusals differ only in where the colour codes fall, and each is matched exactly.
  const char* refusals[] = {
      "`7\"`4Perhaps some other time`%,`4 then`%...`7\"",
      "`7\"`4Perhaps some other time`%, `4then`%...`7\"",
      "`7\"`4Perhaps some other time, then...`7\"",
      "`7\"`4Perhaps some other time, then...`7\"",
  };
  // The rows set prices per level. An insult is 4000 a level. A contract is 500000 a level up to
  // level 5, 750000 for levels 6 to 9 and 1000000 from level 10. A change of sex is 10000 a level.
  // A disfigurement is 25000, 50000 and 100000 a level in the same bands. Each price then adds its
  // mood share, so at mood -99 a level-1 insult is 4000 - 99 = 3901.
  for (const auto& row : rows) {
    // Bob's level is written to player.dat, since the price follows the victim's stored record.
    change_bob([&](PlayerRecord& p) { p.level = row.level; });
    visit.price_mood = row.mood;
    for (std::size_t s = 0; s < 4; ++s) {
      SCOPED_TRACE("level " + std::to_string(row.level) + ", mood " + std::to_string(row.mood) +
                   ", service " + services[s]);
      door.clear_output();
      // Service key, name, n to decline, k for the pause after the refusal, n to leave the
      // shadows.
      door.type(std::string(1, services[s]) + "Bob\r" + "n" + "k" + "n");
      visit_shadows(visit);
      EXPECT_EQ(door.keys_left(), 0u);
      const std::string out = door.output();
      EXPECT_THAT(out, testing::HasSubstr(offer(services[s], row.prices[s], "Bob") + lines({""}) +
                                          lines({refusals[s]}) + sent("<")))
          << visible(out);
    }
  }
  EXPECT_EQ(visit.player.gold, 1000);
  EXPECT_EQ(news(), "");
  EXPECT_FALSE(bob_has_mail());
}

TEST_F(AssassinTest, NoPurseMeetsAPriceAboveItsGold) {
  const struct {
    char service;
    uint16_t level;
    int32_t gold;
  } cases[] = {
      {'i', 1, 4006},
      {'a', 1, 500699},
      {'c', 1, 9999},
      {'d', 1, 25349},
      {'a', 65535, std::numeric_limits<int32_t>::max()},
      {'d', 65535, std::numeric_limits<int32_t>::max()},
  };
  // Each purse is one gold short of the level-1 price. At level 65535 even the largest 32-bit
  // purse falls short of a 65535000700 contract or a 6553500350 disfigurement.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.service) + " at level " + std::to_string(c.level));
    change_bob([&](PlayerRecord& p) { p.level = c.level; });
    const PlayerRecord before = bob();
    const auto contracts = stored_visitors();
    door.clear_output();
    visit.player.gold = c.gold;
    // y accepts the offer; kk passes the pauses around the refusal.
    door.type(std::string(1, c.service) + "Bob\r" + "y" + "kk" + "n");
    visit_shadows(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_THAT(door.output(), testing::HasSubstr(lines({"", kCannotAfford}) + sent("<")));
    EXPECT_EQ(visit.player.gold, c.gold);
    // Neither Bob's player record nor his visitor record changes, compared as encoded bytes.
    EXPECT_EQ(bob().encode(), before.encode());
    EXPECT_EQ(stored_visitors()[1].encode(), contracts[1].encode());
  }
  EXPECT_EQ(news(), "");
  EXPECT_FALSE(bob_has_mail());
}

TEST_F(AssassinTest, AnInsultCostsTheVictimACharmAndGoesToTheNews) {
  const struct {
    int16_t charm, charm_after;
    const char* keys;    // after buying: the message question and the message
    const char* mailed;  // nullptr: no mail
    uint16_t draw;
    const char* news;
  } cases[] = {
      {10, 9, "yYou smell of `4goats\r", "You smell of `4goats", 0,
       "`2Everyone laughs at `0Bob`2."},
      {0, 0, "y\r", "", 1, "Bob"},           // an empty message is still mailed
      {-4, -4, "n", nullptr, 2, "no star"},  // a template without a star is whole
      {1, 0, "y\x1b[2J\x07gotcha\tx\r", ".[2J.gotcha.x", 0, "`2Everyone laughs at `0Bob`2."},
  };
  // Charm drops by one only when above zero (1 to 0; 0 and -4 stay), yet every row expects the
  // same lost-1-charm line. Draw k of 3 picks template k of mox.ins. Escape, bell and tab typed
  // into the message are stored as dots.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    door.clear_output();
    // News and mail are reset so each row checks only its own entries.
    testing::write_file(host_file("lognow.txt"), "");
    std::filesystem::remove(host_file("mail1.dat"));
    change_bob([&](PlayerRecord& p) { p.charm = c.charm; });
    const PlayerRecord before = bob();
    give_alice(12007);  // exactly the price at level 3
    random.then(3, c.draw);
    // After the message: four pauses through the scene, then n out of the shadows.
    door.type(std::string("iBob\r") + "y" + c.keys + "kkkk" + "n");
    visit_shadows(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(visit.player.gold, 0);
    // Paid in player.dat with the deed, before the visit ends.
    EXPECT_EQ(stored_player("Alice").gold, 0);
    PlayerRecord expected = before;
    expected.charm = c.charm_after;
    EXPECT_EQ(bob().encode(), expected.encode());
    EXPECT_EQ(news(), news_item_lines(c.news));
    if (c.mailed) {
      EXPECT_EQ(bobs_mail(), mail_of("Alice", c.mailed));
    } else {
      EXPECT_FALSE(bob_has_mail());
    }
    const std::string out = door.output();
    if (c.mailed) {
      EXPECT_THAT(
          out, testing::HasSubstr(lines({"`7\"`4I will allow one line of cryptic words to be sent "
                                         "anonymously`%.`7\""}) +
                                  sent("`8: ")));
    }
    const std::string shown = visible(out);
    EXPECT_THAT(shown,
                testing::HasSubstr(
                    "The Royal Assasin whisks out of a nearby window.\r\n<MORE>      \r\n"
                    "A few minutes later, you hear a commotion in the courtyard.\r\n"
                    "The Assassin spews forth inults about Bob for hours.\r\n<MORE>      \r\n"
                    "Finally, he returns.\r\n<MORE>      \r\n"
                    "Bob has lost 1 charm.\r\n<MORE>"))
        << shown;
  }
}

TEST_F(AssassinTest, AContractWaitsInTheVictimsRecord) {
  const struct {
    const char* keys;  // after buying
    const char* contract;
    const char* said;  // nullptr: nothing said
  } cases[] = {
      {"yDie, `4villain\r"
       "k",
       "Die, `4villain", "The assassin jots the message down by the name in his log."},
      {"y\r"
       "k",
       "-=-=-=-", "The assassin looks at you in disgust for your ignorant remark."},
      {"n", "-=-=-=-", nullptr},
      {"y\x1b]0;owned\x07\r"
       "k",
       ".]0;owned.", "The assassin jots the message down by the name in his log."},
  };
  const VisitorRecord before = stored_visitors()[1];
  // An empty message and a declined one both store the no-message marker, but only the empty one
  // earns the disgust line. Escape and bell typed into the message become dots.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.contract);
    door.clear_output();
    give_alice(1500800);  // 100 more than the price at level 3
    door.type(std::string("aBob\r") + "y" + c.keys + "k" + "n");
    visit_shadows(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.gold, 100);
    EXPECT_EQ(stored_player("Alice").gold, 100);
    // Each contract replaces the one before; nothing else in the record changes.
    VisitorRecord expected = before;
    expected.assassin_message = c.contract;
    ASSERT_EQ(stored_visitors().size(), 2u);
    EXPECT_EQ(stored_visitors()[1].encode(), expected.encode());
    const std::string shown = visible(door.output());
    EXPECT_THAT(shown,
                testing::HasSubstr("The Royal Assasin jots down a name in his journal.\r\n\r\n"
                                   "  \"Wouldst thou have me give them a message?\" [Y/N]  "));
    if (c.said) {
      EXPECT_THAT(door.output(),
                  testing::HasSubstr(lines({"`7\"`4And what wouldst thou have me say?`7\""})));
      EXPECT_THAT(shown, testing::HasSubstr(std::string(c.said) + "\r\n<MORE>      \r\n<MORE>"));
    }
  }
  // The victim hears of it at the next arrival, not now.
  EXPECT_EQ(news(), "");
  EXPECT_FALSE(bob_has_mail());
  // A contract changes nothing in Bob's player record; it only waits in mox.pd.
  EXPECT_EQ(bob().encode(), testing::make_player("Bob").encode());
}

TEST_F(AssassinTest, OnlyAPlayerWhoHasVisitedCanBeMarked) {
  // Leaves Bob without a visitor record while he stays in player.dat.
  testing::write_visitors(module_file("mox.pd"), {stored_visitors()[0]});
  door.type(
      "aBob\r"
      "kk"
      "n");
  visit_shadows(visit);
  EXPECT_EQ(door.keys_left(), 0u);
  const std::string out = door.output();
  EXPECT_THAT(out, testing::HasSubstr(
                       lines({"`7\"`4I'm afraid that they have never been to this area before.",
                              "`4 I know not whether they are deserving of thy malice.`7\""}) +
                       sent("<")));
  EXPECT_EQ(out.find("charge"), std::string::npos);
  // Two pauses, then the shadows again.
  EXPECT_THAT(visible(out), testing::HasSubstr("malice.\"\r\n<MORE>      \r\n<MORE>      \r\n"));
  EXPECT_EQ(stored_visitors().size(), 1u);
  EXPECT_EQ(visit.player.gold, 1000);
}

TEST_F(AssassinTest, AChangeOfSexReversesAnyValue) {
  const struct {
    uint8_t sex, sex_after;
    const char* potion;
  } cases[] = {
      {0, 5, "femininity"},
      {5, 0, "masculinity"},
      {3, 5, "femininity"},
  };
  // A stored 5 becomes 0, and every other value here, 0 or 3, becomes 5. The news names the potion
  // after the resulting value.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.potion);
    door.clear_output();
    testing::write_file(host_file("lognow.txt"), "");
    std::filesystem::remove(host_file("mail1.dat"));
    change_bob([&](PlayerRecord& p) { p.sex = c.sex; });
    const PlayerRecord before = bob();
    // 30000 is exactly 3·10000.
    visit.player.gold = 30000;  // level 3
    door.type(
        "cBob\r"
        "y"
        "kkkk"
        "n");
    visit_shadows(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.gold, 0);
    PlayerRecord expected = before;
    expected.sex = c.sex_after;
    EXPECT_EQ(bob().encode(), expected.encode());
    EXPECT_EQ(bobs_mail(),
              mail_of("Alice", "`0Alice`2 paid the Royal Assassin to change your sex!"));
    EXPECT_EQ(news(), news_item_lines(std::string("`4The Royal Assassin used a potion of ") +
                                      c.potion + " on `0Bob`4."));
    const std::string shown = visible(door.output());
    EXPECT_THAT(shown, testing::HasSubstr(
                           "A few minutes later, the you hear terrified and shocked screams.\r\n"
                           "<MORE>      \r\nShortly after that, he returns.\r\n<MORE>      \r\n"));
    EXPECT_THAT(door.output(),
                testing::HasSubstr(
                    lines({"`7\"`4Bob has had an abrupt change of character`8.`7\""}) + sent("<")));
  }
}

TEST_F(AssassinTest, ADisfigurementCostsFiveCharmButNeverBelowNothing) {
  const struct { int16_t charm, charm_after; } cases[] = {{10, 5}, {5, 0}, {3, 0}, {-2, 0}};
  // Charm falls by five and is then raised to zero if below it, so -2 also ends at 0.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.charm);
    door.clear_output();
    testing::write_file(host_file("lognow.txt"), "");
    std::filesystem::remove(host_file("mail1.dat"));
    change_bob([&](PlayerRecord& p) { p.charm = c.charm; });
    visit.player.gold = 75350;  // level 3
    door.type(
        "dBob\r"
        "y"
        "kkkk"
        "n");
    visit_shadows(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.gold, 0);
    EXPECT_EQ(bob().charm, c.charm_after);
    EXPECT_EQ(bobs_mail(), mail_of("Alice", "`0Alice`2 paid the Royal Assassin to DISFIGURE you!"));
    EXPECT_EQ(news(),
              news_item_lines("`0Bob`4 was surprised and disfigured by the Royal Assassin."));
    EXPECT_THAT(
        visible(door.output()),
        testing::HasSubstr("The Royal Assasin whisks out of a nearby window.\r\n<MORE>      \r\n"
                           "A few minutes later, the you hear screams.\r\n<MORE>      \r\n"
                           "Shortly after that, he returns.\r\n<MORE>      \r\n"
                           "Bob has lost 5 charm.\r\n<MORE>"));
  }
}

TEST_F(AssassinTest, TheVictimIsFoundByWholeOrPartialName) {
  change_bob([](PlayerRecord& p) { p.level = 1; });
  const struct {
    const char* keys;  // the name typed and the answers to "Do you mean"
    const char* line;  // shown before the pause, or the offer's name
    bool offered;
  } cases[] = {
      {"bo\ry", "Do you mean `0BOB`2?", true},
      {"bob\r", "Bob", true},                    // a whole name needs no question
      {"\rny", "Do you mean `0BOB`2?", true},    // an empty name offers everyone in turn
      {"b\r\r", "Do you mean `0BOB`2?", false},  // Enter ends the search
      {"Zed\r", "`7\"`4Ne'er heard of 'em.`7\"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    door.clear_output();
    // An offered victim needs n to decline and k for the refusal's pause. A failed search needs
    // only k.
    door.type(std::string("i") + c.keys + (c.offered ? "nk" : "k") + "n");
    visit_shadows(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    const std::string out = door.output();
    if (c.offered) {
      EXPECT_THAT(out, testing::HasSubstr(offer('i', 4007, "Bob")));
    } else {
      EXPECT_THAT(out, testing::HasSubstr(lines({c.line}) + sent("<")));
      EXPECT_EQ(out.find("charge"), std::string::npos);
    }
  }

  // A victim marked online is refused with the busy line before any price is named.
  change_bob([](PlayerRecord& p) { p.online = 1; });
  door.clear_output();
  door.type(
      "dBob\r"
      "k"
      "n");
  visit_shadows(visit);
  EXPECT_THAT(door.output(),
              testing::HasSubstr(lines({"`7\"`4They're busy right now.`7\""}) + sent("<")));
  EXPECT_EQ(door.output().find("charge"), std::string::npos);
  EXPECT_EQ(visit.player.gold, 1000);
}

TEST_F(AssassinTest, ThePaymentTakesOnlyThePriceFromTheStoredPurse) {
  // The visit has put 30000 into the treasury, which mox.pd only gets at the
  // end of the visit: a caller who hangs up after the deed must not lose it.
  change_stored(0, [](PlayerRecord& p) { p.gold = 50000; });
  visit.player.gold = 20000;
  random.then(3, 0);
  door.type(
      "iBob\ryn"
      "kkkk"
      "n");
  visit_shadows(visit);
  EXPECT_EQ(door.keys_left(), 0u);
  // Each purse loses exactly 12007. The stored 50000 is reduced, not overwritten with the visit's
  // remaining gold.
  EXPECT_EQ(visit.player.gold, 20000 - 12007);
  EXPECT_EQ(stored_player("Alice").gold, 50000 - 12007);
}

// A door that lets another node act just before the caller presses a key.
class InterruptedDoor : public testing::ScriptedDoor {
 public:
  // Called once, just before the key read at which keys_left() equals when_keys_left.
  std::function<void()> meanwhile;
  std::size_t when_keys_left = 0;

  uint8_t read_key() override {
    // std::exchange empties meanwhile before calling it, so it fires at most once. Tests check
    // that it is empty afterwards to know that it did fire.
    if (meanwhile && keys_left() == when_keys_left) std::exchange(meanwhile, nullptr)();
    return ScriptedDoor::read_key();
  }
};

TEST_F(AssassinTest, TheVictimIsChangedAsHeStandsWhenTheDeedIsDone) {
  InterruptedDoor slow_door;
  TextOps slow_io{slow_door, clock};
  Visit caller = visit_through(slow_io);
  caller.player.gold = 1000000;

  // While the caller answers the offer, the host gives Bob gold and charm.
  slow_door.type(
      "dBob\r"
      "y"
      "kkkk"
      "n");
  // After d, B, o, b and Enter, six keys remain, so the change lands just before the yes to the
  // offer.
  slow_door.when_keys_left = 6;
  slow_door.meanwhile = [&] {
    change_bob([](PlayerRecord& p) {
      p.gold = 777;
      p.charm = 30;
    });
  };
  const PlayerRecord changed_meanwhile = [&] {
    PlayerRecord p = bob();
    p.gold = 777;
    p.charm = 30;
    return p;
  }();
  visit_shadows(caller);
  EXPECT_EQ(slow_door.keys_left(), 0u);
  EXPECT_FALSE(slow_door.meanwhile);
  // Bob keeps the gold given meanwhile and loses five of the 30 charm he then had. The deed reads
  // his record when it is done, not when it is offered.
  PlayerRecord expected = changed_meanwhile;
  expected.charm = 25;
  EXPECT_EQ(bob().encode(), expected.encode());
  // 75350 is the level-3 disfigurement at mood 7.
  EXPECT_EQ(caller.player.gold, 1000000 - 75350);
}

// His own visit would end by writing his record over the change: the caller
// would pay for nothing. A victim found in the game before the deed's scene
// is refused with the busy line alone; one who comes in during the scene is
// refused at the deed, and the scene never says the deed was done. The
// insult's message is not mailed either.
TEST_F(AssassinTest, AVictimWhoComesIntoTheGameIsRefusedBeforeTheDeedIsTold) {
  const struct {
    const char* offer;    // up to the yes to the offer
    const char* message;  // the insult's message, asked before the scene
    const char* scene;
    const char* told;
  } deeds[] = {
      {"iBob\ry", "yYou smell\r", "whisks out", "has lost 1 charm"},
      {"dBob\ry", "", "whisks out", "has lost 5 charm"},
      {"cBob\ry", "", "strange little vial", "abrupt change"},
  };
  for (const auto& deed : deeds) {
    for (const bool during_scene : {false, true}) {
      SCOPED_TRACE(std::string(deed.offer) + (during_scene ? " during the scene" : " before it"));
      change_bob([](PlayerRecord& p) { p.online = 0; });
      testing::write_file(host_file("lognow.txt"), "");
      InterruptedDoor slow_door;
      TextOps slow_io{slow_door, clock};
      Visit caller = visit_through(slow_io);
      caller.player = stored_player("Alice");
      change_stored(0, [](PlayerRecord& p) { p.gold = 1000000; });
      caller.player.gold = 1000000;
      random.then(3, 0);
      // Before the yes to the offer, or before the scene's last pause; then
      // the pause after the service and the way out of the shadows.
      slow_door.type(during_scene ? std::string(deed.offer) + deed.message + "kkk" + "kn"
                                  : std::string(deed.offer) + "kn");
      // Three keys left is the y, k and n in the short script, or the scene's last k, then k and
      // n, in the long one.
      slow_door.when_keys_left = 3;
      slow_door.meanwhile = [&] { change_bob([](PlayerRecord& p) { p.online = 1; }); };
      // Bob's record may differ from before only by the online flag set meanwhile.
      const PlayerRecord before = [&] {
        PlayerRecord p = bob();
        p.online = 1;
        return p;
      }();
      visit_shadows(caller);
      EXPECT_EQ(slow_door.keys_left(), 0u);
      EXPECT_FALSE(slow_door.meanwhile);
      const std::string shown = visible(slow_door.output());
      EXPECT_THAT(slow_door.output(),
                  testing::HasSubstr(lines({"`7\"`4They're busy right now.`7\""})));
      EXPECT_THAT(shown, testing::Not(testing::HasSubstr(deed.told)));
      // The scene text appears only when Bob came in during it.
      EXPECT_EQ(shown.find(deed.scene) != std::string::npos, during_scene);
      EXPECT_EQ(bob().encode(), before.encode());
      EXPECT_EQ(caller.player.gold, 1000000);
      EXPECT_EQ(stored_player("Alice").gold, 1000000);
      EXPECT_EQ(news(), "");
      EXPECT_FALSE(bob_has_mail());
    }
  }
}

// A contract is stored and paid as soon as its message is typed, before the
// assassin's answer and its pause: a caller who hangs up there has bought it.
TEST_F(AssassinTest, AContractIsBoughtBeforeTheAssassinsAnswer) {
  give_alice(1500800);
  // a, the name, y to the offer, y to the message question, then the message. The pause after the
  // answer finds no key.
  door.type("aBob\ryyDie\r");
  EXPECT_THROW(visit_shadows(visit), testing::ScriptExhausted);  // the line goes at the pause
  EXPECT_EQ(stored_visitors()[1].assassin_message, "Die");
  // 1500800 less the 1500700 price.
  EXPECT_EQ(stored_player("Alice").gold, 100);
  EXPECT_THAT(visible(door.output()),
              testing::HasSubstr("The assassin jots the message down by the name in his log."));
}

TEST_F(AssassinTest, ACallerWhoNamesHimselfGetsWhatHePaidFor) {
  const struct {
    const char* keys;
    int16_t charm_after;
    uint8_t sex_after;
    int32_t gold_after;
  } cases[] = {
      {"dAlice\ry", 5, 0, 1000000 - 75350},
      {"cAlice\ry", 10, 5, 1000000 - 30000},
      {"iAlice\ryn", 9, 0, 1000000 - 12007},
  };
  // On herself, a disfigurement takes charm from 10 to 5, a change of sex turns 0 into 5, and an
  // insult costs one charm. Each change is made in the visit's own record.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    door.clear_output();
    random.then(3, 0);
    // Each row starts from Alice's stored record.
    visit.player = testing::read_players(visit.player_file)[0];
    visit.player.gold = 1000000;
    door.type(std::string(c.keys) + "kkkk" + "n");
    visit_shadows(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.charm, c.charm_after);
    EXPECT_EQ(visit.player.sex, c.sex_after);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    // The end of the visit writes the caller's own record: the change stays.
    expect_visit_ends([] { throw VisitEnded{EndReason::kLeft}; });
    const PlayerRecord saved = stored_player("Alice");
    EXPECT_EQ(saved.charm, c.charm_after);
    EXPECT_EQ(saved.sex, c.sex_after);
    EXPECT_EQ(saved.gold, c.gold_after);
    // Resets the player file to a fresh Alice and the current Bob for the next row.
    testing::write_players(visit.player_file, {testing::make_player("Alice"), bob()});
    visit.player = testing::read_players(visit.player_file)[0];
  }
}

TEST_F(AssassinTest, AContractOnHimselfOutlivesTheCallersSave) {
  visit.player.gold = 1600000;
  // a, the name, y to the offer, n to the message question, k at the pause, n out of the shadows.
  door.type(
      "aAlice\r"
      "y"
      "n"
      "k"
      "n");
  visit_shadows(visit);
  // 1600000 less the 1500700 contract leaves 99300.
  EXPECT_EQ(visit.player.gold, 100000 - 700);
  expect_visit_ends([] { throw VisitEnded{EndReason::kLeft}; });
  // The end-of-visit save writes Alice's visitor record but keeps the contract on her.
  EXPECT_EQ(stored_visitors()[0].assassin_message, "-=-=-=-");
}

}  // namespace
}  // namespace mox
