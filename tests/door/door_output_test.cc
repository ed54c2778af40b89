// Text and colours to the caller and the console's copy.
#include <gtest/gtest.h>

#include "base/ending.h"
#include "door/door_fixture.h"
#include "support/matchers.h"

namespace mox {
namespace {

struct DoorOutputTest : testing::DoorTest {};

TEST_F(DoorOutputTest, OutputGoesToTheCallerAndTheConsoleCopy) {
  start();
  line->sent.clear();
  door.write("\x1b[1;33mGold");
  door.write_line("!");
  EXPECT_EQ(line->sent, "\x1b[1;33mGold!\r\n");
  EXPECT_EQ(door.screen().row_text(2).substr(0, 5), "Gold!");
  EXPECT_EQ(door.screen().cell(1, 2).fg, 14);
  line->sent.clear();
  door.write_line(std::string(255, 'x'));  // the line end does not fit a text
  EXPECT_EQ(line->sent, std::string(255, 'x'));
  line->sent.clear();
  door.write_line(std::string(254, 'y'));
  EXPECT_EQ(line->sent, std::string(254, 'y') + "\r");
  line->sent.clear();
  door.clear_screen();
  EXPECT_EQ(line->sent, "\x1b[2J");
}

TEST_F(DoorOutputTest, AColourChangeLeavesTheOtherConsoleColourAsTheGameSetIt) {
  start();
  const ScreenModel& screen = door.screen();
  door.write("\x1b[0;31;44m");  // the game's text: red on blue
  door.set_foreground(12);
  EXPECT_EQ(screen.foreground(), 12);
  EXPECT_EQ(screen.background(), 1);
  door.write("\x1b[1;33m");
  door.set_background(3);
  EXPECT_EQ(screen.foreground(), 14);
  EXPECT_EQ(screen.background(), 3);
  door.write("\x1b[44m");
  door.set_colours(15, 3);  // only the foreground differs from the caller's
  EXPECT_EQ(screen.foreground(), 15);
  EXPECT_EQ(screen.background(), 1);
  door.set_colours(2, 0);
  EXPECT_EQ(screen.foreground(), 2);
  EXPECT_EQ(screen.background(), 0);
}

TEST_F(DoorOutputTest, ADroppedLineEndsTheRunAtAKeyWaitAndAtASend) {
  start();
  line->carrier = false;
  EXPECT_THROW(door.read_key(), CarrierLost);
  EXPECT_TRUE(door.visit_over);
  EXPECT_THAT(testing::console_words(console.drawn),
              testing::HasSubstr("Carrier Dropped, returning to BBS."));
  EXPECT_THROW(door.write("x"), CarrierLost);
  EXPECT_THAT(line->sent, testing::Not(testing::HasSubstr("x")));
}

}  // namespace
}  // namespace mox
