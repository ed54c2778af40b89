/*
 * Drives menu_prompt and show_stats through VisitFixture's scripted door and checks three views of
 * the result: the exact bytes, the visible text once ANSI sequences are stripped, and how the
 * output splits into texts at each key wait. Each test types its keys before the call, because the
 * scripted door throws once its keys run out, so keys_left() also shows how many waits the code
 * made. Endings by time-up or eject are checked by comparing what expect_visit_ends gives back
 * with an EndReason.
 */
#include "screens/menu.h"

#include <gtest/gtest.h>

#include "base/ending.h"
#include "data/visitor_file.h"
#include "screens/stats.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::visible;

// Asks with kEmptyLine and the title "Gate", accepting only the letters given in keys.
struct MenuTest : testing::VisitFixture {
  uint8_t ask(const char* keys) {
    return menu_prompt(visit, PromptStart::kEmptyLine, "Gate", KeySet(keys));
  }
};

// The typed lowercase r comes back as 'R' and is echoed in upper case; the key list shows the
// set's letters with V added and leaves out '?', so "AR?" lists as (A,R,V).
TEST_F(MenuTest, ListsLetterKeysThenVAndEchoesTheKey) {
  door.type("r");
  EXPECT_EQ(ask("AR?"), 'R');
  EXPECT_EQ(door.output(),
            "\x1b[0;32m\r\n"
            "\x1b[0;32m\x1b[0;35m  Gate"
            "\x1b[0;32m\x1b[1;30m  (? for Menu)\r\n"
            "\x1b[0;32m\x1b[1;30m  (A,R,V)\r\n"
            "\x1b[0;32m\r\n"
            "\x1b[0;32m\x1b[0;32m  Your command, "
            "\x1b[0;32m\x1b[1;32mAlice"
            "\x1b[0;32m\x1b[0;32m : "
            "\x1b[0;32m\x1b[0;32mR"
            "\x1b[0;32m\x1b[1D"
            "\x1b[0;32m\r\n");
  // The prompt leaves as one text before the key wait, the echo and the line
  // end as another.
  ASSERT_EQ(door.texts().size(), 2u);
  // read_key marks a wait, so everything written before it forms the first text, which ends with
  // the prompt's " : ".
  EXPECT_TRUE(door.texts()[0].ends_with(" : "));
  EXPECT_EQ(door.texts()[1], "\x1b[0;32m\x1b[0;32mR\x1b[0;32m\x1b[1D\x1b[0;32m\r\n");
}

// x and q are outside "HI", so each is echoed in upper case and the whole prompt is drawn again;
// '2' is returned even though the set does not hold it.
TEST_F(MenuTest, OtherKeysRedrawThePromptAndTwoAlwaysReturns) {
  door.type("xq2");
  EXPECT_EQ(ask("HI"), '2');
  const std::string shown = visible(door.output());
  EXPECT_EQ(shown,
            "\r\n  Gate  (H,I,V)\r\n\r\n  Your command, Alice : X"
            "\r\n  Gate  (H,I,V)\r\n\r\n  Your command, Alice : Q"
            "\r\n  Gate  (H,I,V)\r\n\r\n  Your command, Alice : 2\r\n");
  // With kTwoBlanks the visible output begins with four blanks instead of the line end that
  // kEmptyLine starts with.
  door.clear_output();
  door.type("5");
  EXPECT_EQ(menu_prompt(visit, PromptStart::kTwoBlanks, "X", KeySet("5")), '5');
  EXPECT_EQ(visible(door.output()).substr(0, 4), "    ");
}

// V shows the stats screen and is still returned as 'V'; the k answers that screen's <MORE> pause,
// so no keys left means exactly those two waits were made.
TEST_F(MenuTest, VShowsTheStatsScreenFirst) {
  door.type("vk");
  EXPECT_EQ(ask("A"), 'V');
  EXPECT_THAT(visible(door.output()), testing::HasSubstr("Name    : Alice"));
  EXPECT_EQ(door.keys_left(), 0u);
}

// The scripted draw of bound 10 is used by load_visitor; with minutes at 0, check_time ends the
// visit once the key is read.
TEST_F(MenuTest, TheTimeCheckEndsTheVisitAtTheNextKey) {
  random.then(10, 0);
  load_visitor(visit);
  door.minutes = 0;
  door.type("a");
  EXPECT_EQ(expect_visit_ends([&] { ask("A"); }), EndReason::kTimeUp);
  // The time check's empty line follows the echo, and no line end of the prompt's own.
  EXPECT_EQ(door.texts().back(), "\x1b[0;32m\x1b[0;32mA\x1b[0;32m\x1b[1D\r\n");
  // The five bytes of info.1 from offset 12 are compared after the visit ends by time.
  EXPECT_EQ(testing::read_file(host_file("info.1")).substr(12, 5), "0\r\nAl");

  // The check is made whatever colour the text starts in.
  door.forget_visit_over();
  // forget_visit_over clears the ending so the same check can run again with the green prefix
  // turned off.
  io.green_prefix = false;
  door.type("a");
  EXPECT_EQ(expect_visit_ends([&] { ask("A"); }), EndReason::kTimeUp);
}

// The ending is already set before the prompt, so the first key read ends the visit with kEjected
// even though z is not in the set.
TEST_F(MenuTest, AVisitAlreadyOverEndsAtTheFirstKey) {
  random.then(10, 0);
  load_visitor(visit);
  door.end_visit(EndReason::kEjected);
  door.type("z");
  EXPECT_EQ(expect_visit_ends([&] { ask("A"); }), EndReason::kEjected);
}

// Worked values for each row: gold 1234 reads 1,234, treasury 1000000 reads 1,000,000 and defence
// 1000 reads 1,000; sex 5 reads Female and 0 reads Male; one forest fight is singular and five
// plural; no player fights leaves that line out while one reads "User Battle"; two children are
// plural, one is "child"; weapon 0 with armour 4 gives the wearing line, weapon 2 with armour 0
// gives the carrying line.
TEST_F(MenuTest, StatsScreenRows) {
  PlayerRecord& p = visit.player;
  p.hit_points = 7;
  p.max_hit_points = 30;
  p.sex = 5;
  p.gold = 1234;
  p.bank = 0;
  visit.visitor.treasury = 1000000;
  p.strength = 15;
  p.defence = 1000;
  p.charm = -2;
  p.gems = 3;
  p.forest_fights = 1;
  p.player_fights = 0;
  p.children = 2;
  p.weapon_number = 0;
  p.armour_number = 4;
  p.armour_name = "Chain Mail";
  // The k answers the <MORE> pause that ends the screen.
  door.type("k");
  io.green_prefix = false;
  show_stats(visit);
  EXPECT_EQ(visible(door.output()),
            "Name    : Alice\r\n"
            "Health  : 7/30\r\n"
            "Sex     : Female\r\n"
            "Gold    : On  Hand: 1,234\r\n"
            "          In  Bank: 0\r\n"
            "          Treasury: 1,000,000\r\n"
            "Strength: Attack  : 15\r\n"
            "          Defense : 1,000\r\n"
            "Charm   : -2\r\n"
            "Gems    : 3\r\n"
            "\r\nYou have 1 Forest Fight left.\r\n"
            "\r\nYou have 2 children.\r\n"
            "\r\n"
            "You are wearing some heavy duty Chain Mail.\r\n"
            "<MORE>      \r\n");
  // The screen is one text, with the pause's first step; the other steps
  // follow one by one.
  const std::string screen = visible(door.texts().front());
  // The pause's first step "<" leaves with the screen because the first sleep only comes after it.
  EXPECT_TRUE(screen.find("Name    : Alice") != std::string::npos &&
              screen.ends_with("Chain Mail.\r\n<"))
      << screen;

  // Second pass over the same screen with the other branch of each row.
  door.clear_output();
  p.sex = 0;
  p.forest_fights = 5;
  p.player_fights = 1;
  p.children = 1;
  p.weapon_number = 2;
  p.weapon_name = "Dagger";
  p.armour_number = 0;
  door.type("k");
  show_stats(visit);
  const std::string shown = visible(door.output());
  EXPECT_THAT(shown, testing::HasSubstr("Sex     : Male\r\n"));
  EXPECT_THAT(
      shown, testing::HasSubstr(
                 "\r\nYou have 5 Forest Fights left.\r\n\r\nYou have 1 User Battle left.\r\n"
                 "\r\nYou have 1 child.\r\n\r\nYou are carrying a nasty looking Dagger.\r\n<MORE>"))
      << shown;
}

}  // namespace
}  // namespace mox
