/*
 * Drives arrival at the castle with scripted draws and keys, then checks what the caller sees,
 * what lands in player.dat, mox.pd and the news file lognow.txt, and how the visit ends. A dead
 * caller is turned back without a draw and keeps any pending contract. Otherwise a contract
 * waiting in the caller's visitor record is carried out. With no contract, a price mood and one of
 * three intro rooms are drawn before the gate or the courtyard. The detention cases call detention
 * directly and cover every value, 0 to 6, of its first draw of 7.
 */
#include "castle/arrival.h"
#include "data/contracts.h"

#include <gtest/gtest.h>

#include "data/visitor_file.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::sections_shown;
using testing::visible;

struct ArrivalTest : testing::VisitFixture {
  ArrivalTest() {
    // Each test queues its own draws behind this one.
    random.then(10, 0);
    load_visitor(visit);
  }
  std::string news() const { return read_file(host_file("lognow.txt")); }
  // A contract waiting in mox.pd when Alice arrived.
  void contract_on_arrival(const char* text) {
    // The contract goes into Alice's entry in mox.pd and also onto the visit's copy of her visitor
    // record. Both copies then agree, as they would if it had been bought before her visit began.
    buy_contract(visit.player_file, module_file("mox.pd"), "Bob", 0, "Alice", text, clock);
    visit.visitor.assassin_message = text;
  }
};

using Sections = std::vector<std::string>;

TEST_F(ArrivalTest, TheDeadAreSentBackAtOnce) {
  visit.player.dead = PlayerRecord::kDead;
  contract_on_arrival("pending");
  door.minutes = 25;
  // No draw, no key.
  EXPECT_EQ(expect_visit_ends([&] { arrive(visit); }), EndReason::kDead);
  EXPECT_EQ(visible(door.output()),
            "I am sorry, but you seem to be dead.  Although your corporeal\r\n"
            "form struggles to move, you seem to be inable to do thusly.\r\n");
  // The pending contract stays stored for a later arrival.
  EXPECT_EQ(stored_visitors()[0].assassin_message, "pending");
  EXPECT_EQ(read_file(host_file("info.1")).substr(12, 3), "0\r\n");
}

TEST_F(ArrivalTest, AContractWithoutMessageIsCarriedOut) {
  // "-=-=-=-" is what a contract holds when no message was given. The assassin says so instead of
  // reading a parchment.
  contract_on_arrival("-=-=-=-");
  // Any key passes a pause. These four keys match the scene's pauses exactly, which keys_left
  // confirms.
  door.type("abcd");
  EXPECT_EQ(expect_visit_ends([&] { arrive(visit); }), EndReason::kDead);
  const std::string shown = door.output();
  EXPECT_THAT(shown, testing::HasSubstr(
                         "\x1b[1;37m\"\x1b[0mM\x1b[1;30my employer left no message for you to be "
                         "given\x1b[1;34m.\x1b[1;37m\"\r\n"));
  EXPECT_THAT(shown, testing::Not(testing::HasSubstr("parchment")));
  EXPECT_THAT(visible(shown), testing::HasSubstr("Those are the last words you hear.\r\n<MORE>"));
  EXPECT_EQ(door.keys_left(), 0u);

  const PlayerRecord dead = stored_player("Alice");
  EXPECT_EQ(dead.dead, 5);
  EXPECT_EQ(dead.hit_points, -1);
  // The contract is spent once it is carried out, so it cannot strike twice.
  EXPECT_TRUE(stored_visitors()[0].assassin_message.empty());
  EXPECT_EQ(news().substr(0, 52), "`.  Alice`4 died in a freak accident 2-day.\r\n`.     ");
}

TEST_F(ArrivalTest, AContractMessageIsReadOutWithItsColours) {
  contract_on_arrival("`4Regards from Bob");
  door.type("abcde");
  expect_visit_ends([&] { arrive(visit); });
  const std::string shown = visible(door.output());
  EXPECT_THAT(shown, testing::HasSubstr(
                         "The assassin slowly unwinds a parchment, and reads from it.\r\n\r\n"
                         "\"I have been bid to tell you the following:\"\r\n<MORE>      \r\n"
                         "Regards from Bob\r\n<MORE>"))
      << shown;
  // In the raw output the colour code `4 becomes the escape sequence for red, while visible()
  // shows only the words.
  EXPECT_THAT(door.output(), testing::HasSubstr("\x1b[0;31mRegards from Bob"));
  EXPECT_EQ(door.keys_left(), 0u);
}

// The usual case: two contracts without a message. The one placed while the
// victim dies to the first waits for his next arrival.
TEST_F(ArrivalTest, AContractPlacedDuringTheVisitSurvivesWhateverItsText) {
  contract_on_arrival("-=-=-=-");
  door.type("abcd");
  // The mutable counter makes this fire only at the first key of the death scene. It places a
  // second contract while the first is being carried out. The lower-case name still reaches
  // Alice's record.
  door.on_key = [&, keys = 0]() mutable {
    if (++keys == 1)
      buy_contract(visit.player_file, module_file("mox.pd"), "Bob", 0, "alice", "-=-=-=-", clock);
  };
  EXPECT_EQ(expect_visit_ends([&] { arrive(visit); }), EndReason::kDead);
  // The first contract was cleared before the scene, so this message can only be the second one,
  // whose text is the same no-message marker.
  EXPECT_EQ(stored_visitors()[0].assassin_message, "-=-=-=-");
}

// The death is written before the scene is shown: hanging up during it
// neither saves the victim nor leaves the contract for another try.
TEST_F(ArrivalTest, HangingUpDuringTheContractsSceneDoesNotEscapeIt) {
  contract_on_arrival("Sleep well");
  // One key passes the first pause. The script running out at the second pause acts as a dropped
  // line.
  door.type("a");  // the line drops at the second pause
  EXPECT_THROW(arrive(visit), testing::ScriptExhausted);
  // The death, the cleared contract and the news were all written before the throw.
  EXPECT_EQ(stored_player("Alice").dead, PlayerRecord::kDead);
  EXPECT_TRUE(stored_visitors()[0].assassin_message.empty());
  EXPECT_THAT(news(), testing::HasSubstr("Alice`4 died in a freak accident 2-day."));
}

TEST_F(ArrivalTest, NormalArrivalDrawsThePriceMoodAndShowsAnIntro) {
  // The mood is the draw less 99: draw 0 of 200 gives -99, and the road test's 199 gives 100. Draw
  // 2 of 3 picks INTROROOM3.
  random.then(200, 0).then(3, 2);
  door.type("kr");
  expect_visit_ends([&] { arrive(visit); });
  EXPECT_EQ(visit.price_mood, -99);
  EXPECT_EQ(sections_shown(door.output()), (Sections{"INTROROOM3", "GATE", "BYE"}));
  // The intro is shown without the green prefix.
  EXPECT_THAT(door.output(), testing::HasSubstr("\x1b[2J[[INTROROOM3]]\r\n"));
  // An ordinary arrival writes no news.
  EXPECT_EQ(news(), "");
}

TEST_F(ArrivalTest, TheRoadLedgerComesFirstWhenDue) {
  visit.road_event_due = true;
  // Draw 3 of 10 picks the fourth line of mox.she, which the typed saying replaces with its colour
  // code kept as typed.
  random.then(10, 3).then(200, 199).then(3, 0);
  door.type("Be `4bold\rkr");
  expect_visit_ends([&] { arrive(visit); });
  EXPECT_EQ(visit.price_mood, 100);
  EXPECT_EQ(read_file(module_file("mox.she")),
            "saying 1\r\nsaying 2\r\nsaying 3\r\nBe `4bold\r\nsaying 5\r\nsaying 6\r\n"
            "saying 7\r\nsaying 8\r\nsaying 9\r\nsaying 10\r\n");
  EXPECT_EQ(sections_shown(door.output()), (Sections{"INTROROOM1", "GATE", "BYE"}));
}

TEST_F(ArrivalTest, TheGuardsSlayerWalksStraightIntoTheCourtyard) {
  // Compare the next test: there unsuspected is 0, and the Watch detains the caller before the
  // gate.
  visit.visitor.guard_slain = 1;
  random.then(200, 100).then(3, 1);
  door.type("kkr");
  expect_visit_ends([&] { arrive(visit); });
  EXPECT_EQ(sections_shown(door.output()), (Sections{"INTROROOM2", "COURTYARD"}));
  EXPECT_THAT(visible(door.output()), testing::HasSubstr("City Watch"));
}

TEST_F(ArrivalTest, ASuspectIsDetainedThenReachesTheGate) {
  visit.visitor.guard_slain = 1;
  visit.visitor.unsuspected = 0;
  // Draw 0 of 7 is the plain release, so the caller goes on to the gate. The suspect flag stays 0
  // in mox.pd.
  random.then(200, 0).then(3, 0).then(7, 0);
  // k for the intro, kk for the detention's two pauses, r at the gate.
  door.type(
      "k"
      "kk"
      "r");
  expect_visit_ends([&] { arrive(visit); });
  EXPECT_EQ(sections_shown(door.output()), (Sections{"INTROROOM1", "GATE", "BYE"}));
  EXPECT_EQ(news().substr(0, 62),
            "`.  `7Alice`7 was detained for questioning about a murder.\r\n`.");
  EXPECT_THAT(
      visible(door.output()),
      testing::HasSubstr("As you near the castle, the Captain of the Watch appears with a \r\n"
                         "troop of men and takes you to the Donjon to question you.\r\n<MORE>"));
  EXPECT_EQ(stored_visitors()[0].unsuspected, 0);
}

TEST_F(ArrivalTest, DetentionOutcomes) {
  // One scripted draw: the bound asked for and the value returned.
  struct Draw {
    uint16_t bound, value;
  };
  const struct Case {
    const char* name;
    std::vector<Draw> draws;
    int32_t gold;
    int16_t gems, fights, charm;
    uint16_t level;
    int32_t gold_after;
    int16_t gems_after, fights_after;
    const char* line;  // the outcome line, or nullptr for none
  } cases[] = {
      {"released", {{7, 0}}, 1000, 8, 10, 10, 3, 1000, 8, 10, nullptr},
      {"charming", {{7, 1}, {30, 21}}, 1000, 8, 10, 30, 3, 1000, 8, 10, nullptr},
      {"cell",
       {{7, 1}, {30, 20}, {5, 4}},
       1000,
       8,
       10,
       30,
       3,
       1000,
       8,
       6,
       "You lose 4 forest fights."},
      {"alibi", {{7, 2}, {10, 7}}, 1000, 20, 10, 10, 3, 1000, 13, 10, "You lose 7 gems."},
      {"alibi small draw", {{7, 2}, {4, 3}}, 1000, 8, 10, 10, 3, 1000, 4, 10, "You lose 4 gems."},
      {"alibi no gems", {{7, 2}, {0, 0}}, 1000, 0, 10, 10, 3, 1000, 0, 10, "You lose 0 gems."},
      {"alibi one gem", {{7, 2}, {0, 0}}, 1000, 1, 10, 10, 3, 1000, 1, 10, "You lose 0 gems."},
      {"pouch", {{7, 3}, {100, 50}}, 30, 8, 10, 10, 1, 0, 8, 10, "You've lost 30 gold!"},
      {"pouch level 3",
       {{7, 3}, {900, 123}},
       1000,
       8,
       10,
       10,
       3,
       877,
       8,
       10,
       "You've lost 123 gold!"},
      {"pouch 16-bit bound",
       {{7, 3}, {2064, 5}},
       1000,
       8,
       10,
       10,
       26,
       995,
       8,
       10,
       "You've lost 5 gold!"},
      {"freedom's worth",
       {{7, 4}, {10, 4}, {65535, 5000}},
       1000,
       8,
       10,
       10,
       3,
       800,
       8,
       10,
       "You lose 200 gold."},
      {"freedom in gold and gems",
       {{7, 4}, {10, 3}, {5, 3}, {65535, 10}, {8, 5}},
       1000,
       8,
       10,
       10,
       3,
       990,
       3,
       10,
       "You lose 5 gems."},
      {"freedom in gems",
       {{7, 4}, {10, 0}, {5, 1}, {8, 2}},
       1000,
       8,
       10,
       10,
       3,
       1000,
       6,
       10,
       "You lose 2 gems."},
      {"pleading", {{7, 5}, {10, 7}}, 1000, 8, 10, 10, 3, 1000, 8, 7, "You lose 3 forest fights."},
      {"bribe, no gold", {{7, 6}, {0, 0}}, 0, 8, 10, 10, 3, 0, 8, 10, nullptr},
      {"bribe", {{7, 6}, {1000, 400}}, 1000, 8, 10, 10, 3, 400, 8, 10, nullptr},
      {"bribe, rich, least", {{7, 6}, {65535, 0}}, 100000, 8, 10, 10, 3, 34465, 8, 10, nullptr},
      {"bribe, rich, most", {{7, 6}, {65535, 65534}}, 100000, 8, 10, 10, 3, 99999, 8, 10, nullptr},
  };
  // These rows encode several rules. With charm 30, a draw of 21 walks free while 20 goes to the
  // cell. The alibi bound is half the gems (20 to 10, 8 to 4, 1 to 0). The pouch bound is
  // level·level·100, wrapped to 16 bits at level 26, and the loss is capped at the gold (30 gold,
  // draw 50, all 30 lost). The bribe bound is the gold capped at 65535, and the caller keeps the
  // draw plus any gold above that cap (100000 gold, draw 0, 34465 left).
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // visit.player carries over between rows, which is why every field an outcome touches is reset
    // here.
    door.clear_output();
    visit.player.gold = c.gold;
    visit.player.gems = c.gems;
    visit.player.forest_fights = c.fights;
    visit.player.charm = c.charm;
    visit.player.level = c.level;
    for (const Draw& d : c.draws)
      random.then(d.bound, d.value);
    // Every outcome has exactly two pauses: fewer would leave a key, and more would run out of
    // script.
    door.type("kk");
    detention(visit);
    // A row whose outcome asks for fewer draws than scripted fails here.
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(visit.player.gold, c.gold_after);
    EXPECT_EQ(visit.player.gems, c.gems_after);
    EXPECT_EQ(visit.player.forest_fights, c.fights_after);
    const std::string shown = visible(door.output());
    if (c.line) {
      EXPECT_THAT(shown, testing::HasSubstr(std::string(c.line) + "\r\n<MORE>")) << shown;
    } else {
      EXPECT_THAT(shown, testing::Not(testing::HasSubstr("You lose")));
    }
  }
}

TEST_F(ArrivalTest, BothLossesOfFreedomsWorthAreShown) {
  // The freedom outcome can cost gold and gems together. Both lines are shown, gold first, before
  // one pause.
  random.then(7, 4).then(10, 3).then(5, 3).then(65535, 10).then(8, 5);
  door.type("kk");
  detention(visit);
  EXPECT_THAT(visible(door.output()),
              testing::HasSubstr("You lose 10 gold.\r\nYou lose 5 gems.\r\n<MORE>"));
}

}  // namespace
}  // namespace mox
