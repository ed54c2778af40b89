// The sysop's function keys: time, help line, eject and chat.
#include <gtest/gtest.h>

#include "door/door_fixture.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::kF1;
using testing::kF10;
using testing::kF2;
using testing::kF7;
using testing::kF8;

struct ConsoleKeysTest : testing::DoorTest {};

TEST_F(ConsoleKeysTest, FunctionKeysForTime) {
  clock.now = {10, 0, 0};
  start();
  console.type(kF7 + kF7 + "k");
  EXPECT_EQ(door.read_key(), 'k');
  EXPECT_EQ(door.minutes_left(), 40);
  console.type(kF8 + kF8 + kF8 + kF8 + kF8 + kF8 + kF8 + kF8 + "k");
  door.read_key();
  EXPECT_EQ(door.minutes_left(), 0);
  line->sent.clear();
  door.check_time();
  EXPECT_TRUE(door.visit_over());
  EXPECT_EQ(door.visit_over().reason(), EndReason::kTimeUp);
  program_waits();
  EXPECT_EQ(line->sent, "\r\n");
  EXPECT_THAT(status_row(), testing::Not(testing::HasSubstr(":")));
}

TEST_F(ConsoleKeysTest, F1TogglesTheHelpLine) {
  start();
  console.type(kF1 + "k");
  door.read_key();
  EXPECT_TRUE(status_row().starts_with(
      " F1=Help Toggle \xb3 F2=Chat \xb3 F7=+5Min \xb3 F8=-5Min \xb3 F10=Eject \xb3"));
  door.check_time();  // the game redraws the status bar over it
  console.type(kF1 + "k");
  door.read_key();
  EXPECT_TRUE(status_row().starts_with("ALICE"));
  console.type(kF1 + "k");
  door.read_key();
  EXPECT_TRUE(status_row().starts_with(" F1=Help"));
}

// F3-F6 and F9 are in no row of the keys' table: each is taken from the
// console and does nothing, so the key after it is the game's next.
TEST_F(ConsoleKeysTest, FunctionKeysOffTheHelpLineDoNothing) {
  start();
  door.check_time();
  const std::string bar = status_row();
  const int16_t minutes = door.minutes_left();
  line->sent.clear();
  for (const auto& [name, sequence] :
       {std::pair{"F3", "\x1bOR"}, std::pair{"F4", "\x1bOS"}, std::pair{"F5", "\x1b[15~"},
        std::pair{"F6", "\x1b[17~"}, std::pair{"F9", "\x1b[20~"}, std::pair{"F3", "\x1b[[C"}}) {
    SCOPED_TRACE(name);
    console.type(std::string(sequence) + "k");
    EXPECT_EQ(door.read_key(), 'k');
    EXPECT_EQ(status_row(), bar);
    EXPECT_EQ(door.minutes_left(), minutes);
    EXPECT_EQ(line->sent, "");
    EXPECT_FALSE(door.visit_over());
  }
}

TEST_F(ConsoleKeysTest, F10EjectsAtTheNextKey) {
  start();
  line->sent.clear();
  console.type(kF10);
  line->type("k");
  EXPECT_EQ(door.read_key(), 'k');
  EXPECT_TRUE(door.visit_over());
  EXPECT_EQ(door.visit_over().reason(), EndReason::kEjected);
  EXPECT_EQ(line->sent,
            "\r\n\r\n\x1b[1;37mThe SYSOP has terminated the game and is returning you to the BBS!");
}

TEST_F(ConsoleKeysTest, ChatShowsEachSideInItsColour) {
  start();
  line->sent.clear();
  console.type(kF2 + "hi" + kF2);  // F2 inside the chat does nothing
  line->type("yo\x1bz");
  EXPECT_EQ(door.read_key(), 3);
  program_waits();
  EXPECT_EQ(line->sent,
            "\r\n\x1b[1;31mChat mode enabled. ESC exits.\r\n\x1b[34mhi\x1b[33myo\x1b\x1b[0m");
  EXPECT_EQ(door.read_key(), 'z');
}

TEST_F(ConsoleKeysTest, ChatReturnsThreeWhichALineTakesAsADot) {
  start();
  console.type(kF2);
  line->type("\x1b\r");
  EXPECT_EQ(door.read_line(), ".");
}

// Today's terminals send Backspace as DEL: it erases on both screens.
TEST_F(ConsoleKeysTest, ChatErasesADelOnBothScreens) {
  start();
  door.write_line("");
  console.type(kF2);
  line->type("ab\x7f\x1bz");
  EXPECT_EQ(door.read_key(), 3);
  program_waits();
  EXPECT_THAT(line->sent, testing::HasSubstr("ab\b \b\x1b"));
  const std::string row = door.screen().row_text(door.screen().row());
  EXPECT_EQ(row.find('\x7f'), std::string::npos) << row;
  EXPECT_EQ(row.find('b'), std::string::npos) << row;
}

TEST_F(ConsoleKeysTest, ChatMovesAnUnfinishedWordToTheNextLine) {
  start();
  door.write_line("");
  console.type(kF2);
  line->type(std::string(70, 'a') + " bcdefgh\x1b");
  // The chat ends at ESC; its key is the 3 that read_key hands back.
  EXPECT_EQ(door.read_key(), 3);
  program_waits();
  const std::string& sent = line->sent;
  // The word reaches column 76 at its fifth letter: it is rubbed out back to
  // where it began and written again on a fresh line.
  EXPECT_THAT(sent, testing::HasSubstr(" bcde\b \b\b \b\b \b\b \b\r\nbcdefgh\x1b")) << sent;

  // With no blank in the line the text just breaks at column 76.
  line->sent.clear();
  door.write_line("");
  console.type(kF2);
  line->type(std::string(80, 'x') + "\x1b");
  EXPECT_EQ(door.read_key(), 3);
  program_waits();
  EXPECT_THAT(line->sent,
              testing::HasSubstr(std::string(75, 'x') + "\r\n" + std::string(5, 'x') + "\x1b"))
      << line->sent;
}

}  // namespace
}  // namespace mox
