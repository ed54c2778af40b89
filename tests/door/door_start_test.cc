// The door's start-up from the host's files, and its end.
#include <gtest/gtest.h>

#include "door/door_fixture.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::FakeLine;

struct DoorStartTest : testing::DoorTest {};

// start() returns the player's name from the drop file that the fixture writes by default.
TEST_F(DoorStartTest, StartUpReadsTheFilesAndOpensTheLine) {
  EXPECT_EQ(start(), "Alice");
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(door.local_mode());
  EXPECT_EQ(line->opened_port, 1);
  EXPECT_EQ(line->speed, 2400);
  EXPECT_EQ(kind_seen, DriverKind::kInternalUart);
  // Only the colours of the environment report reach the caller; the line
  // the caller is on is the sysop's, in the report's colour.
  EXPECT_EQ(line->sent, "\x1b[32m\x1b[0m");
  EXPECT_THAT(door.screen().row_text(1), testing::HasSubstr("No Multiplexer Detected"));
  EXPECT_THAT(
      door.screen().row_text(2),
      testing::HasSubstr("Caller on port 1 (fd:9), driver internal UART, charset auto: utf8"));
  EXPECT_EQ(door.screen().cell(1, 2).fg, 2);
  EXPECT_EQ(door.line_facts().port, 1);
  EXPECT_TRUE(door.line_facts().opened);
  EXPECT_FALSE(door.visit_over());
}

TEST_F(DoorStartTest, LineElevenOverridesTheSpeed) {
  // A nonzero override on line eleven is the speed the line is opened at, in place of the speed on
  // line ten.
  drop_file("2", "0", "INTERNAL", "19200");
  start();
  EXPECT_EQ(line->opened_port, 2);
  EXPECT_EQ(line->speed, 19200);
}

TEST_F(DoorStartTest, ModeThreeSendsTheStatusColoursToTheCallerOnly) {
  drop_file("1", "3");
  start();
  // The caller gets the status colours, then the report's green and a reset, while the console
  // keeps its foreground of 7.
  EXPECT_EQ(line->sent, "\x1b[1;30m\x1b[41m\x1b[0;32m\x1b[0m");
  EXPECT_EQ(door.screen().foreground(), 7);  // the console keeps its own
}

// When the opener refuses a FOSSIL line, the visit is marked over with kLineNotOpened after a
// pause of at least three seconds.
TEST_F(DoorStartTest, AFossilThatWillNotOpenWarnsPausesAndEndsTheVisit) {
  drop_file("1", "0", "FOSSIL");
  line_opens = false;
  start();
  EXPECT_EQ(kind_seen, DriverKind::kFossil);
  EXPECT_TRUE(door.visit_over());
  EXPECT_EQ(door.visit_over().reason(), EndReason::kLineNotOpened);
  EXPECT_GE(clock.slept_ms, 3000);
  EXPECT_THAT(door.screen().row_text(2),
              testing::HasSubstr("Fossil was not initialized properly!"));
  EXPECT_THAT(door.screen().row_text(3), testing::HasSubstr("communications routines."));
  // Which line would not open, and why, as the opener said (a long line wraps).
  EXPECT_THAT(door.screen().row_text(4) + door.screen().row_text(5),
              testing::HasSubstr("Caller on port 1 (fd:9), driver FOSSIL, not opened: fd:9: not "
                                 "an open descriptor"));
  EXPECT_THAT(door.screen().row_text(7), testing::HasSubstr("Fake FOSSIL rev 5"));
  // The warning and the opener's reason go to the console only, and the caller's line never sees
  // them.
  EXPECT_THAT(line->sent, testing::Not(testing::HasSubstr("Fossil")));
  EXPECT_THAT(line->sent, testing::Not(testing::HasSubstr("Caller")));
}

TEST_F(DoorStartTest, PortZeroIsLocalAndTouchesNoLine) {
  // Port 256 wraps to 0, so no line is opened, and the keys come from the console.
  drop_file("256");
  start();
  EXPECT_TRUE(door.local_mode());
  EXPECT_EQ(line, nullptr);
  console.type("x");
  door.write("hi");
  EXPECT_EQ(door.read_key(), 'x');
}

// Only the door's destructor runs here. The shared End outlives the FakeLine that the door owns,
// so it can be checked after the scope ends.
TEST_F(DoorStartTest, TheExitHandlerDrainsAndClosesTheLine) {
  std::shared_ptr<FakeLine::End> end;
  {
    DoorLayer other(console, clock);
    other.start(host, "1", [&](DriverKind, const Text&, LineFacts&) {
      auto made = std::make_unique<FakeLine>();
      end = made->after;
      return made;
    });
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->closed);
  }
  // The line is flushed exactly once before it is closed.
  EXPECT_EQ(end->flushes, 1);
  EXPECT_TRUE(end->closed);
  // The console is left with its colours reset, the cursor shown and moved to row 25, and a fresh
  // line.
  EXPECT_TRUE(console.drawn.ends_with("\x1b[0m\x1b[?25h\x1b[25H\r\n"));
}

}  // namespace
}  // namespace mox
