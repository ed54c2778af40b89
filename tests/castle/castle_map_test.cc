/*
 * Tests the walk between castle places by scripted keys, comparing the sequence of sections drawn
 * and how the visit ends. The fixture scripts one draw with a bound of 10 and loads the visitor
 * before each test. Other tests check that a petition or a search of the shadows in the inner
 * castle costs a forest fight whatever the draw, and that neither is tried with no fights left.
 */
#include <gtest/gtest.h>

#include "castle/courtyard.h"
#include "castle/gate.h"
#include "castle/inner_castle.h"
#include "data/visitor_file.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::sections_shown;
using testing::visible;

struct CastleMapTest : testing::VisitFixture {
  CastleMapTest() {
    random.then(10, 0);
    load_visitor(visit);
  }
  std::vector<std::string> shown_sections() const { return sections_shown(door.output()); }
};

using Sections = std::vector<std::string>;

TEST_F(CastleMapTest, LeavingByTheGateSaysGoodbye) {
  door.type("?r");
  // R at the gate ends the visit as kLeft and draws the goodbye section.
  EXPECT_EQ(expect_visit_ends([&] { visit_gate(visit); }), EndReason::kLeft);
  EXPECT_EQ(shown_sections(), (Sections{"GATE", "GATE", "BYE"}));
}

TEST_F(CastleMapTest, WalkFromTheGateThroughTheCastleAndOut) {
  // Gate -> guard (gossip) -> courtyard -> market -> tavern -> back ->
  // inner castle -> back -> courtyard, leave without a goodbye.
  door.type("hgkaptrrirr");
  // The walk ends when R leaves from the courtyard, which draws no goodbye.
  expect_visit_ends([&] { visit_gate(visit); });
  EXPECT_EQ(shown_sections(), (Sections{"GATE", "GUARD", "GUARD", "COURTYARD", "MARKETR", "TAVERN",
                                        "MARKETR", "COURTYARD", "INNERCASTLE", "COURTYARD"}));
  EXPECT_THAT(visible(door.output()), testing::HasSubstr("Ach, ye want th' news"));
  EXPECT_EQ(door.keys_left(), 0u);
  // The stored record matches the one in memory, so leaving saved the player.
  EXPECT_EQ(stored_player("Alice").encode(), visit.player.encode());
}

TEST_F(CastleMapTest, NevermindReturnsToTheGate) {
  door.type("hnr");
  expect_visit_ends([&] { visit_gate(visit); });
  EXPECT_EQ(shown_sections(), (Sections{"GATE", "GUARD", "GATE", "BYE"}));
}

TEST_F(CastleMapTest, TheCourtyardLeadsEverywhere) {
  door.type("frsrptrrr");  // the fire pit, the graveyard, then through the market and tavern
  EXPECT_EQ(expect_visit_ends([&] { visit_courtyard(visit); }), EndReason::kLeft);
  EXPECT_EQ(shown_sections(), (Sections{"COURTYARD", "FIREPIT", "COURTYARD", "GRAVEYARD",
                                        "COURTYARD", "MARKETR", "TAVERN", "MARKETR", "COURTYARD"}));
}

// A petition draws with a bound of 3 and fails only at 0; a search draws with a bound of 11 and
// finds the shadows at 0 to 6 and nothing at 7 to 10.
TEST_F(CastleMapTest, PetitionsAndSearchesCostAForestFightWhateverTheDraw) {
  const struct {
    char key;
    uint16_t bound, draw;
    const char* line;     // nullptr: the caller is received
    const char* visited;  // the section of the place that received him
  } cases[] = {
      {'p', 3, 0, "The shadows grow longer as you wait for your petition to be heard.", nullptr},
      {'p', 3, 1, nullptr, "COURT"},
      {'p', 3, 2, nullptr, "COURT"},
      {'s', 11, 0, nullptr, "SHADOWS"},
      {'s', 11, 6, nullptr, "SHADOWS"},
      {'s', 11, 7, "The shadows you are searching grow longer yet you find nothing.", nullptr},
      {'s', 11, 10, "The shadows you are searching grow longer yet you find nothing.", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.key) + std::to_string(c.draw));
    door.clear_output();
    visit.player.forest_fights = 4;
    random.then(c.bound, c.draw);
    // Out of the court by B, out of the shadows by N.
    const char* leave = c.line ? "k" : (c.key == 'p' ? "b" : "n");
    door.type(std::string(1, c.key) + leave + "r");
    visit_inner_castle(visit);
    EXPECT_EQ(visit.player.forest_fights, 3);
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(door.keys_left(), 0u);
    const Sections received{"INNERCASTLE", c.visited ? c.visited : "", "INNERCASTLE"};
    // A received caller shows the place's section between two inner-castle menus, and a failure
    // shows the menu only twice.
    EXPECT_EQ(shown_sections(), c.visited ? received : (Sections{"INNERCASTLE", "INNERCASTLE"}));
    const bool said = c.line && visible(door.output()).find(c.line) != std::string::npos;
    EXPECT_EQ(said, c.line != nullptr);
  }
}

TEST_F(CastleMapTest, TooTiredWithNoForestFightsLeft) {
  // Zero and negative counts are both too few, and neither attempt changes the count.
  for (int16_t fights : {int16_t{0}, int16_t{-3}}) {
    door.clear_output();
    visit.player.forest_fights = fights;
    door.type(
        "pksk"
        "r");
    visit_inner_castle(visit);  // no draw is scripted: none may happen
    EXPECT_EQ(visit.player.forest_fights, fights);
    const std::string shown = visible(door.output());
    EXPECT_THAT(shown,
                testing::HasSubstr("You are too tired to petition for an audience.\r\n<MORE>"));
    EXPECT_THAT(shown, testing::HasSubstr("You are too tired to search the shadows...\r\n<MORE>"));
  }
}

TEST_F(CastleMapTest, TheLastForestFightGoesOnAFailedPetition) {
  visit.player.forest_fights = 1;
  // Only the first petition draws, and failing it spends the last fight, so the second is refused
  // without a draw.
  random.then(3, 0);
  door.type("pkpkr");
  visit_inner_castle(visit);
  EXPECT_EQ(visit.player.forest_fights, 0);
  EXPECT_THAT(visible(door.output()), testing::HasSubstr("too tired to petition"));
}

}  // namespace
}  // namespace mox
