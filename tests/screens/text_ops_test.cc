/*
 * Checks TextOps on a ScriptedDoor and a FakeClock tied to that door, so every sleep starts a new
 * recorded text; this makes the pacing of the <MORE> pause visible as separate texts. The cases
 * cover line writing with and without the green prefix, the pause's drawing, waiting and wiping,
 * and the yes/no question's repetition.
 */
#include "screens/text_ops.h"

#include <gtest/gtest.h>

#include "support/fakes.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::FakeClock;
using testing::ScriptedDoor;

struct TextOpsTest : ::testing::Test {
  // door and clock are declared before io, so both exist when io is built from them; the clock is
  // pointed at the door so its sleeps split the door's texts.
  TextOpsTest() { clock.door = &door; }
  ScriptedDoor door;
  FakeClock clock;
  TextOps io{door, clock};
};

// Worked cases: an empty line still gets the prefix when green is on, and the backtick codes `4
// and `7 expand into colour sequences in place.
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

// Six letters are drawn and six blanks rub them out, each followed by a 33 ms sleep: 12 × 33 = 396
// ms, and 12 sleeps give 13 texts.
TEST_F(TextOpsTest, MorePauseDrawsWaitsAndWipes) {
  door.type("q");
  io.green_prefix = false;
  io.more_pause();
  EXPECT_EQ(door.output(), "<MORE>\x1b[1D\x1b[1D\x1b[1D\x1b[1D\x1b[1D\x1b[1D      \r\n");
  // Each step of the animation leaves before its sleep; the steps back go
  // with the first blank.
  EXPECT_THAT(door.texts(), testing::ElementsAre("<", "M", "O", "R", "E", ">",
                                                 "\x1b[1D\x1b[1D\x1b[1D\x1b[1D\x1b[1D\x1b[1D ", " ",
                                                 " ", " ", " ", " ", "\r\n"));
  EXPECT_EQ(clock.slept_ms, 12 * 33);
  EXPECT_EQ(door.keys_left(), 0u);
}

// x and CR are refused and each draws the question again; both upper and lower case N answer
// false.
TEST_F(TextOpsTest, AskYesNoRepeatsUntilYOrN) {
  io.green_prefix = false;
  door.type("x\ry");
  EXPECT_TRUE(io.ask_yes_no("Sure?"));
  const std::string question = "  Sure? [\x1b[1;32mY\x1b[0;32m/\x1b[1;32mN\x1b[0;32m]  ";
  EXPECT_EQ(door.output(), "\r\n" + question + "\r\n" + question + "\r\n" + question + "\r\n");
  door.type("N");
  EXPECT_FALSE(io.ask_yes_no("Sure?"));
  door.type("n");
  EXPECT_FALSE(io.ask_yes_no("Sure?"));
}

}  // namespace
}  // namespace mox
