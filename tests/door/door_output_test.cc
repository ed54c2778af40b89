// Text and colours to the caller and the console's copy.
#include <gtest/gtest.h>

#include <csignal>

#include "base/ending.h"
#include "door/door_fixture.h"
#include "platform/lock_file.h"
#include "platform/signals.h"
#include "support/matchers.h"

namespace mox {
namespace {

struct DoorOutputTest : testing::DoorTest {
  // The program is about to wait: a pause's step.
  void pause() { door.clock().sleep_ms(33); }
};

TEST_F(DoorOutputTest, OutputGoesToTheCallerAndTheConsoleCopy) {
  start();
  line->sent.clear();
  door.write("\x1b[1;33mGold");
  door.write_line("!");
  pause();
  EXPECT_EQ(line->sent, "\x1b[1;33mGold!\r\n");
  EXPECT_EQ(door.screen().row_text(3).substr(0, 5), "Gold!");
  EXPECT_EQ(door.screen().cell(1, 3).fg, 14);
  line->sent.clear();
  door.write_line(std::string(255, 'x'));  // the line end does not fit a text
  pause();
  EXPECT_EQ(line->sent, std::string(255, 'x'));
  line->sent.clear();
  door.write_line(std::string(254, 'y'));
  pause();
  EXPECT_EQ(line->sent, std::string(254, 'y') + "\r");
  line->sent.clear();
  door.clear_screen();
  pause();
  EXPECT_EQ(line->sent, "\x1b[2J\x1b[H");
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

// A write looks at the carrier at once, though its bytes wait to be sent:
// a dropped line is noticed where it was before anything was held.
TEST_F(DoorOutputTest, ADroppedLineEndsTheRunAtAKeyWaitAndAtAWrite) {
  start();
  line->carrier = false;
  EXPECT_THROW(door.read_key(), CarrierLost);
  EXPECT_THAT(testing::console_words(console.drawn),
              testing::HasSubstr("Carrier Dropped, returning to BBS."));
  EXPECT_THROW(door.write("x"), CarrierLost);
  EXPECT_THAT(line->sent, testing::Not(testing::HasSubstr("x")));
}

// The line gave up on a caller who stopped reading: a minute without
// progress, or less once the caller's time is up (30 minutes from 12:00).
TEST_F(DoorOutputTest, ACallerWhoStoppedReadingIsGivenUpAndTheSysopToldWhy) {
  start();
  SendPatience& patience = door.send_patience();
  EXPECT_FALSE(patience.give_up(59'000));
  clock.now = TimeOfDay{12, 30, 0};
  EXPECT_TRUE(patience.give_up(1'000));
  line->carrier = false;  // as the line reads once given up
  try {
    door.read_key();
    ADD_FAILURE() << "the run went on";
  } catch (const CarrierLost& lost) {
    EXPECT_TRUE(lost.caller_stopped_reading);
  }
  EXPECT_THAT(testing::console_words(console.drawn),
              testing::HasSubstr("Caller stopped reading, returning to BBS."));

  CallerPatience by_the_minute;
  EXPECT_FALSE(by_the_minute.give_up(CallerPatience::kStallLimitMs - 1));
  EXPECT_TRUE(by_the_minute.give_up(CallerPatience::kStallLimitMs));
}

// A lock's wait sleeps by the door's clock: an ending signal ends it at its
// next look, as a dropped line, instead of after the wait.
TEST_F(DoorOutputTest, AnEndingSignalEndsALocksWait) {
  start();
  testing::write_file(host + "player.daX", "mox other-host 77 0123456789abcdef\n");
  catch_ending_signals();
  std::raise(SIGTERM);
  try {
    FileLock lock(host + "player.dat", door.clock());
    ADD_FAILURE() << "the lock was taken";
  } catch (const CarrierLost& lost) {
    EXPECT_EQ(lost.signal, "SIGTERM");
  }
  EXPECT_LT(clock.slept_ms, kStaleLockMs);
}

TEST_F(DoorOutputTest, WritesLeaveTogetherWhenTheProgramWaits) {
  start();
  line->texts.clear();
  const int console_writes = console.writes;
  door.clear_screen();
  door.write_line("\x1b[1;33mGold");
  door.write("Silver");
  door.set_foreground(4);
  door.write_line(std::string(255, 'y'));  // each line keeps its own cut
  EXPECT_TRUE(line->texts.empty());
  EXPECT_EQ(console.writes, console_writes);
  pause();
  ASSERT_EQ(line->texts.size(), 1u);
  EXPECT_EQ(line->texts[0],
            "\x1b[2J\x1b[H\x1b[1;33mGold\r\nSilver\x1b[31m" + std::string(255, 'y'));
  EXPECT_EQ(console.writes, console_writes + 1);
  EXPECT_EQ(door.screen().row_text(1).substr(0, 4), "Gold");
  EXPECT_EQ(door.screen().row_text(2).substr(0, 6), "Silver");

  // A pause's steps leave one by one.
  door.write("<");
  pause();
  door.write("M");
  pause();
  EXPECT_THAT(line->texts, ::testing::ElementsAre(::testing::_, "<", "M"));
}

TEST_F(DoorOutputTest, AKeyWaitSendsWhatIsHeldFirst) {
  start();
  line->sent.clear();
  door.write("Your command : ");
  console.type("k");
  EXPECT_EQ(door.read_key(), 'k');
  EXPECT_EQ(line->sent, "Your command : ");
  door.write("!");
  EXPECT_EQ(line->sent, "Your command : ");
  pause();
  EXPECT_EQ(line->sent, "Your command : !");
}

TEST_F(DoorOutputTest, ALineFoundGoneWhenTheTextLeavesStillLeavesTheSysopsNote) {
  start();
  line->sent.clear();
  door.write_line("lost");
  line->carrier = false;
  EXPECT_THROW(pause(), CarrierLost);
  EXPECT_EQ(line->sent, "");
  EXPECT_THAT(testing::console_words(console.drawn),
              testing::HasSubstr("Carrier Dropped, returning to BBS."));
}

TEST_F(DoorOutputTest, ALocalTextReachesTheConsoleWhenTheProgramWaits) {
  door.set_local();
  door.write_line("Only the sysop");
  EXPECT_EQ(testing::console_words(console.drawn).find("Only"), std::string::npos);
  pause();
  EXPECT_THAT(testing::console_words(console.drawn), testing::HasSubstr("Only the sysop"));
}

// A visit that ends (or fails) without another wait still sends its last text.
TEST_F(DoorOutputTest, TheEndOfTheRunSendsWhatIsHeld) {
  testing::FakeConsole other_console;
  std::shared_ptr<testing::FakeLine::End> line_end;
  {
    DoorLayer other{other_console, clock};
    other.start(host, "1", [&](DriverKind, const Text&, LineFacts&) {
      auto made = std::make_unique<testing::FakeLine>();
      line_end = made->after;
      return made;
    });
    other.write_line("Farewell");
    other.console_line("Visit saved");
    EXPECT_THAT(testing::console_words(other_console.drawn),
                testing::Not(testing::HasSubstr("Visit saved")));
  }
  ASSERT_TRUE(line_end && line_end->closed);
  EXPECT_TRUE(line_end->sent.ends_with("Farewell\r\n"));
  EXPECT_THAT(testing::console_words(other_console.drawn), testing::HasSubstr("Visit saved"));
}

}  // namespace
}  // namespace mox
