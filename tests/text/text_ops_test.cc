/*
 * Checks TextOps on a scripted door and a fake clock: the green prefix before each line or text,
 * the timed <MORE> pause, OneText gathering nested writes into one text sent when the outermost
 * ends, even by an exception, and the yes/no question repeated until Y or N.
 */
#include "text/text_ops.h"

#include <gtest/gtest.h>

#include "support/fakes.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::FakeClock;
using testing::ScriptedDoor;

struct TextOpsTest : ::testing::Test {
  FakeClock clock;
  ScriptedDoor door;
  TextOps io{door, clock};
};

TEST_F(TextOpsTest, WriteLineBytesWithAndWithoutGreenPrefix) {
  const struct {
    bool green;
    const char* text;
    const char* bytes;
  } cases[] = {
      {true, "", "\x1b[0;32m\r\n"},
      {false, "", "\r\n"},
      {true, "`4Hi", "\x1b[0;32m\x1b[0;31mHi\r\n"},
      {false, "Hi`7", "Hi\x1b[0m\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    door.clear_output();
    io.green_prefix = c.green;
    io.write_line(c.text);
    EXPECT_EQ(door.output(), c.bytes);
  }
  door.clear_output();
  io.green_prefix = true;
  io.write_text("x");
  EXPECT_EQ(door.output(), "\x1b[0;32mx");
}

TEST_F(TextOpsTest, MorePauseDrawsWaitsAndWipes) {
  door.type("q");
  io.green_prefix = false;
  io.more_pause();
  EXPECT_EQ(door.output(), "<MORE>\x1b[1D\x1b[1D\x1b[1D\x1b[1D\x1b[1D\x1b[1D      \r\n");
  // Each step of the animation is a text of its own; the steps back are one.
  EXPECT_THAT(door.texts(), testing::ElementsAre("<", "M", "O", "R", "E", ">",
                                                 "\x1b[1D\x1b[1D\x1b[1D\x1b[1D\x1b[1D\x1b[1D", " ",
                                                 " ", " ", " ", " ", " ", "\r\n"));
  // Twelve steps, six letters and six blanks, at 33 ms each on the fake clock.
  EXPECT_EQ(clock.slept_ms, 12 * 33);
  EXPECT_EQ(door.keys_left(), 0u);
}

TEST_F(TextOpsTest, OneTextGathersItsWritesAndStillSendsThemWhenTheRunUnwinds) {
  io.green_prefix = false;
  {
    OneText outer(io);
    io.write_text("a");
    {
      OneText inner(io);
      io.write_line("b");
    }
    io.clear_screen();
  }
  io.write_text("c");
  // The inner OneText adds to the outer instead of sending, so "a", "b"'s line and the clear
  // screen are one text, and "c" is its own.
  EXPECT_THAT(door.texts(), testing::ElementsAre("ab\r\n\x1b[2J", "c"));

  door.clear_output();
  try {
    OneText text(io);
    io.write_line("before the fault");
    throw std::runtime_error("fault");
  } catch (const std::runtime_error&) {
  }
  // Unwinding still sends what was gathered, and the next write starts a new text.
  EXPECT_THAT(door.texts(), testing::ElementsAre("before the fault\r\n"));
  io.write_text("after");
  EXPECT_EQ(door.texts().size(), 2u);
}

TEST_F(TextOpsTest, AskYesNoRepeatsUntilYOrN) {
  io.green_prefix = false;
  door.type("x\ry");
  EXPECT_TRUE(io.ask_yes_no("Sure?"));
  const std::string question = "  Sure? [\x1b[1;32mY\x1b[0;32m/\x1b[1;32mN\x1b[0;32m]  ";
  // The x and the carriage return are refused and asked again: three askings, each ending with a
  // new line.
  EXPECT_EQ(door.output(), "\r\n" + question + "\r\n" + question + "\r\n" + question + "\r\n");
  door.type("N");
  EXPECT_FALSE(io.ask_yes_no("Sure?"));
  door.type("n");
  EXPECT_FALSE(io.ask_yes_no("Sure?"));
}

}  // namespace
}  // namespace mox
