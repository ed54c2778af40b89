/*
 * Tests run_place, the key loop that castle places use, and then each place's prompt. The first
 * two tests give run_place a section, a title and a table of keys to actions: typed letters match
 * their upper-case entries, ? redraws the section, an unknown key only asks again, and an action
 * may return Next to stay or leave. The last test enters each place with its way-out keys, checks
 * the menu line its prompt lists, and checks whether leaving ends the visit.
 */
#include "castle/place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "castle/assassin.h"
#include "castle/bank.h"
#include "castle/court.h"
#include "castle/courtyard.h"
#include "castle/emporium.h"
#include "castle/fire_pit.h"
#include "castle/gate.h"
#include "castle/graveyard.h"
#include "castle/guard_talk.h"
#include "castle/inner_castle.h"
#include "castle/market.h"
#include "castle/shops.h"
#include "castle/tavern.h"
#include "castle/temple.h"
#include "castle/treasury.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::sections_shown;
using testing::visible;
using Sections = std::vector<std::string>;

struct PlaceTest : testing::VisitFixture {
  PlaceTest() {
    random.then(10, 0);
    load_visitor(visit);
  }
};

TEST_F(PlaceTest, ThePromptTakesTheTableKeysAndQuestionMark) {
  std::string acted;
  // Z is in no table: the prompt asks again without the section.
  door.type("z?b3qx");
  // The section shows as GATE and the title as Yard in the prompt.
  run_place(visit, {"gate", "Yard"},
            {
                {'Q', [&](Visit&) { acted += 'Q'; }},
                {'B', [&](Visit&) { acted += 'B'; }},
                {'3', [&](Visit&) { acted += '3'; }},
                {'X', leave},
            });
  // z acts on nothing and x ends the loop, so only B, 3 and Q act, in typed order.
  EXPECT_EQ(acted, "B3Q");
  EXPECT_EQ(door.keys_left(), 0u);
  // Shown first, after ?, and after each of B, 3 and Q; not after X.
  EXPECT_EQ(sections_shown(door.output()), Sections(5, "GATE"));
  // The list shows B, Q and X from the table and adds V; the 3 key acts but is not listed.
  const std::string prompt = "  Yard  (? for Menu)\r\n  (B,Q,X,V)\r\n";
  EXPECT_THAT(visible(door.output()),
              testing::HasSubstr("[[GATE]]\r\n\r\n" + prompt + "\r\n  Your command, Alice : Z\r\n" +
                                 prompt + "\r\n  Your command, Alice : ?\r\n[[GATE]]"));
}

TEST_F(PlaceTest, AnActionThatAnswersNextDecidesWhetherTheCallerStays) {
  int knocks = 0;
  int steps = 0;
  door.type("kskks");
  // An action returning nothing keeps the caller; K returns kLeave on its third call, so the last
  // s stays unread.
  run_place(visit, {"gate", "Door"},
            {
                {'K', [&](Visit&) { return ++knocks == 3 ? Next::kLeave : Next::kStay; }},
                {'S', [&](Visit&) { ++steps; }},
            });
  EXPECT_EQ(knocks, 3);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(door.keys_left(), 1u);
}

// What each place's prompt offers, and the way out of it.
TEST_F(PlaceTest, EveryPlaceListsTheKeysItActsOn) {
  const struct {
    const char* title;
    void (*visit_place)(Visit&);
    const char* way_out;
    const char* listed;
    bool leads_out = false;  // the way out leaves the castle
  } places[] = {
      {"Gate", visit_gate, "r", "H,I,R,V", true},
      {"Guard", talk_with_guard, "n", "A,G,I,N,V"},
      {"Courtyard", visit_courtyard, "r", "F,I,P,R,S,V", true},
      {"FirePit", visit_fire_pit, "r", "E,R,T,V"},
      {"GraveYard", visit_graveyard, "r", "L,R,T,V"},
      {"Temple", visit_temple, "r", "D,L,P,R,V"},
      {"Market", visit_market, "r", "A,E,R,T,W,Y,V"},
      {"Weapons", visit_weapons_shop, "r", "B,R,S,V"},
      {"Armor", visit_armour_shop, "r", "B,R,S,V"},
      {"Roscoe's", visit_emporium, "r", "B,R,S,V"},
      {"Ye Olde Bank", visit_bank, "r", "D,R,W,V"},
      {"Tavern", visit_tavern, "r", "D,H,L,R,T,V"},
      {"Barkeep", visit_barkeep, "m", "A,B,M,P,Q,T,W,V"},
      {"Sismilia", visit_barmaid, "sk", "B,O,S,V"},
      {"Balladeer", visit_balladeer, "w", "R,W,V"},
      {"Inside", visit_inner_castle, "r", "P,R,S,T,V"},
      {"Treasury", visit_treasury, "r", "D,R,W,V"},
      {"Court", visit_court, "b", "B,L,P,V"},
      {"In the Shadows", visit_shadows, "n", "A,C,D,I,K,N,V"},
  };
  // Places whose way out leaves the castle end by throwing VisitEnded; the rest return once their
  // keys are read.
  for (const auto& place : places) {
    SCOPED_TRACE(place.title);
    door.clear_output();
    // Some ways out take more than one key, as Sismilia's s then k.
    door.type(place.way_out);
    bool left_the_castle = false;
    try {
      place.visit_place(visit);
    } catch (const VisitEnded&) {
      left_the_castle = true;
    }
    EXPECT_EQ(left_the_castle, place.leads_out);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_THAT(visible(door.output()),
                testing::HasSubstr(std::string("\r\n  ") + place.title + "  (? for Menu)\r\n  (" +
                                   place.listed + ")\r\n"));
  }
}

}  // namespace
}  // namespace mox
