/*
 * DoorLayer is tested by starting a door from node1.dat and the info.1 drop file written here. A
 * fake console stands for the sysop, and a FakeLine for the caller is made by the factory passed
 * to start. The tests cover start-up and line opening, output to both screens, colour tracking and
 * line input. They also cover the status bar, the sysop's function keys, chat, carrier loss, the
 * exit handler and a console resize.
 */
#include "door/door_layer.h"

#include <gtest/gtest.h>

#include <csignal>

#include "base/ending.h"
#include "platform/signals.h"
#include "support/door_fakes.h"
#include "support/fakes.h"
#include "support/matchers.h"
#include "support/terminal_model.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::FakeConsole;
using testing::FakeLine;
using testing::write_file;

const std::string kF1 = "\x1bOP", kF2 = "\x1bOQ", kF7 = "\x1b[18~", kF8 = "\x1b[19~",
                  kF10 = "\x1b[21~";

struct DoorLayerTest : ::testing::Test {
  // idle_hook advances the fake clock 50 ms per idle wait and throws after 1000 waits, so a test
  // that reads more than was typed stops instead of hanging.
  DoorLayerTest() {
    write_file(host + "node1.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nSTATUS ON\r\n");
    drop_file("1");
    door.idle_hook = [this] {
      clock.sleep_ms(50);
      if (++idle_waits > 1000) throw testing::ScriptExhausted("nothing more to read");
    };
  }
  void drop_file(const std::string& port, const std::string& mode = "0",
                 const std::string& driver = "INTERNAL", const std::string& speed_override = "0") {
    write_file(host + "info.1", "x\r\n" + mode +
                                    "\r\nx\r\nx\r\n30\r\nAlice\r\nalice\r\nof the vale\r\n" + port +
                                    "\r\n2400\r\n" + speed_override + "\r\n" + driver + "\r\n\r\n");
  }
  Text start() {
    // The factory stands in for opening a port. It records the driver kind, keeps a pointer to the
    // FakeLine for the test, and ties the line's readiness to an empty console queue.
    return door.start(host, "1", [this](DriverKind kind, const Text&) {
      kind_seen = kind;
      auto made = std::make_unique<FakeLine>();
      made->opens = line_opens;
      made->id = "Fake FOSSIL rev 5";
      made->ready = [this] { return console.keys.empty(); };
      line = made.get();
      return made;
    });
  }
  std::string status_row() const { return door.screen().row_text(25); }

  testing::TempDir dir;
  std::string host = dir.path() + "/";
  testing::FakeClock clock;
  FakeConsole console;
  DoorLayer door{console, clock};
  FakeLine* line = nullptr;
  bool line_opens = true;
  DriverKind kind_seen = DriverKind::kInternalUart;
  int idle_waits = 0;
};

// Of the start-up output, only the colour sequences reach the caller; the multiplexer notice
// appears on the console alone.
TEST_F(DoorLayerTest, StartUpReadsTheFilesAndOpensTheLine) {
  EXPECT_EQ(start(), "Alice");
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(door.local_mode());
  EXPECT_EQ(line->opened_port, 1);
  EXPECT_EQ(line->speed, 2400);
  EXPECT_EQ(kind_seen, DriverKind::kInternalUart);
  EXPECT_EQ(door.state().status_fg, 8);
  EXPECT_EQ(door.state().status_bg, 4);
  EXPECT_EQ(door.state().name_part1, "ALICE");
  // Only the colours of the environment report reach the caller.
  EXPECT_EQ(line->sent, "\x1b[32m\x1b[0m");
  EXPECT_THAT(door.screen().row_text(1), testing::HasSubstr("No Multiplexer Detected"));
  EXPECT_FALSE(door.visit_over);
}

TEST_F(DoorLayerTest, LineElevenOverridesTheSpeed) {
  drop_file("2", "0", "INTERNAL", "19200");
  start();
  EXPECT_EQ(line->opened_port, 2);
  EXPECT_EQ(line->speed, 19200);
}

// In mode 3, status colours 8 and 4 reach the caller as bold black and a red background, ahead of
// the usual green and reset. The local foreground stays 7.
TEST_F(DoorLayerTest, ModeThreeSendsTheStatusColoursToTheCallerOnly) {
  drop_file("1", "3");
  start();
  EXPECT_EQ(line->sent, "\x1b[1;30m\x1b[41m\x1b[0;32m\x1b[0m");
  EXPECT_EQ(door.state().local_fg, 7);
}

// When the FOSSIL line fails to open, the warning and the driver's id are drawn on the console
// only. The door then pauses at least 3000 ms and the visit ends.
TEST_F(DoorLayerTest, AFossilThatWillNotOpenWarnsPausesAndEndsTheVisit) {
  drop_file("1", "0", "FOSSIL");
  line_opens = false;
  start();
  EXPECT_EQ(kind_seen, DriverKind::kFossil);
  EXPECT_TRUE(door.visit_over);
  EXPECT_GE(clock.slept_ms, 3000);
  EXPECT_THAT(door.screen().row_text(2),
              testing::HasSubstr("Fossil was not initialized properly!"));
  EXPECT_THAT(door.screen().row_text(3), testing::HasSubstr("communications routines."));
  EXPECT_THAT(door.screen().row_text(5), testing::HasSubstr("Fake FOSSIL rev 5"));
  EXPECT_THAT(line->sent, testing::Not(testing::HasSubstr("Fossil")));
}

// Port 256 gives local mode: the factory is never called, so line stays null, and keys come from
// the console alone.
TEST_F(DoorLayerTest, PortZeroIsLocalAndTouchesNoLine) {
  drop_file("256");
  start();
  EXPECT_TRUE(door.local_mode());
  EXPECT_EQ(line, nullptr);
  console.type("x");
  door.write("hi");
  EXPECT_EQ(door.read_key(), 'x');
}

TEST_F(DoorLayerTest, OutputGoesToTheCallerAndTheConsoleCopy) {
  start();
  line->sent.clear();
  door.write("\x1b[1;33mGold");
  door.write_line("!");
  EXPECT_EQ(line->sent, "\x1b[1;33mGold!\r\n");
  EXPECT_EQ(door.screen().row_text(2).substr(0, 5), "Gold!");
  EXPECT_EQ(door.screen().cell(1, 2).fg, 14);
  line->sent.clear();
  // 255 characters fill a text, so no line end is sent; with 254 characters, only the CR fits.
  door.write_line(std::string(255, 'x'));  // the line end does not fit a text
  EXPECT_EQ(line->sent, std::string(255, 'x'));
  line->sent.clear();
  door.write_line(std::string(254, 'y'));
  EXPECT_EQ(line->sent, std::string(254, 'y') + "\r");
  line->sent.clear();
  door.clear_screen();
  EXPECT_EQ(line->sent, "\x1b[2J");
}

TEST_F(DoorLayerTest, AColourChangeLeavesTheOtherConsoleColourAsTheGameSetIt) {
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
  // The tracked colours still hold background 3 from set_background, so only the foreground is
  // sent and the console keeps the blue of 44. set_colours(2, 0) then changes both.
  door.set_colours(15, 3);  // only the foreground differs from the caller's
  EXPECT_EQ(screen.foreground(), 15);
  EXPECT_EQ(screen.background(), 1);
  door.set_colours(2, 0);
  EXPECT_EQ(screen.foreground(), 2);
  EXPECT_EQ(screen.background(), 0);
}

// Semicolons stack commands: each read_line returns the next one, and stacked_input is empty once
// all are taken. A backspace at the start of a line is ignored, and "ab", backspace, "c" gives
// "ac".
TEST_F(DoorLayerTest, StackedCommandsAndLineEditing) {
  start();
  const struct {
    std::string typed;
    std::vector<std::string> lines;
  } cases[] = {
      {"a;b;c\r", {"a", "b", "c"}},
      {"a;;b\rnew\r", {"a", "new", "b"}},
      {"a;\r", {"a"}},
      {"\bab\bc\t\x01\x0e\x02\r", {"ac\t."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    door.state().stacked_input = Text();
    line->type(c.typed);
    for (const std::string& expected : c.lines)
      EXPECT_EQ(door.read_line(), expected);
    EXPECT_TRUE(door.state().stacked_input.empty());
  }
  line->sent.clear();
  // The typed line is echoed whole. A stacked command is echoed on its own when read_line hands it
  // out.
  line->type("x;y\r");
  door.read_line();
  EXPECT_EQ(line->sent, "x;y\r\n");
  line->sent.clear();
  EXPECT_EQ(door.read_line(), "y");
  EXPECT_EQ(line->sent, "y\r\n");
}

// With a caller byte and a sysop key both waiting, the sysop's key comes first and key_from_caller
// records that.
TEST_F(DoorLayerTest, ASysopKeyWinsOverACallersByteOfTheSameMoment) {
  start();
  line->type("c");
  console.type("s");
  EXPECT_EQ(door.read_key(), 's');
  EXPECT_FALSE(door.state().key_from_caller);
}

// The time left starts at 29:60 for the 30-minute visit and falls second by second, so at 10:29:55
// it shows 0:05. It sits at column 74, padded to seven characters, on row 25 below the window.
TEST_F(DoorLayerTest, StatusBarTime) {
  clock.now = {10, 0, 0};
  start();
  line->sent.clear();
  const struct {
    TimeOfDay now;
    const char* shown;
  } cases[] = {
      {{10, 0, 0}, "29:60"}, {{10, 0, 5}, "29:55"}, {{10, 1, 5}, "28:55"}, {{10, 29, 55}, "0:05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    clock.now = c.now;
    door.refresh_status();
    EXPECT_EQ(status_row().substr(73, 7),
              std::string(c.shown) + std::string(7 - std::string(c.shown).size(), ' '));
  }
  EXPECT_EQ(status_row().substr(0, 17), "ALICE OF THE VALE");
  EXPECT_EQ(status_row().substr(27, 25), "Gravenholt v2.52 - Node 1");
  EXPECT_EQ(door.screen().cell(1, 25).bg, 4);
  EXPECT_EQ(line->sent, "");  // the caller never sees the status bar
  EXPECT_EQ(door.screen().window_bottom(), 24);
  EXPECT_TRUE(door.screen().cursor_visible);
}

// Each F7 adds 5 minutes: 30 + 10 = 40. Eight F8 presses take 40 away, leaving 0. The next
// refresh_status then ends the visit, sends a line end and drops the time from the bar.
TEST_F(DoorLayerTest, FunctionKeysForTime) {
  clock.now = {10, 0, 0};
  start();
  console.type(kF7 + kF7 + "k");
  EXPECT_EQ(door.read_key(), 'k');
  EXPECT_EQ(door.minutes_left(), 40);
  console.type(kF8 + kF8 + kF8 + kF8 + kF8 + kF8 + kF8 + kF8 + "k");
  door.read_key();
  EXPECT_EQ(door.minutes_left(), 0);
  line->sent.clear();
  door.refresh_status();
  EXPECT_TRUE(door.visit_over);
  EXPECT_EQ(line->sent, "\r\n");
  EXPECT_THAT(status_row(), testing::Not(testing::HasSubstr(":")));
}

TEST_F(DoorLayerTest, F1TogglesTheHelpLine) {
  start();
  console.type(kF1 + "k");
  door.read_key();
  EXPECT_TRUE(status_row().starts_with(
      " F1=Help Toggle \xb3 F2=Chat \xb3 F7=+5Min \xb3 F8=-5Min \xb3 F10=Eject \xb3"));
  door.refresh_status();  // the game redraws the status bar over it
  console.type(kF1 + "k");
  door.read_key();
  EXPECT_TRUE(status_row().starts_with("ALICE"));
  console.type(kF1 + "k");
  door.read_key();
  EXPECT_TRUE(status_row().starts_with(" F1=Help"));
}

// Without start there is no status bar or visit. The function keys are taken from the console and
// ignored, so only x and k come through and the screen stays blank.
TEST_F(DoorLayerTest, WithoutAStartUpTheFunctionKeysDoNothing) {
  door.set_local();  // the installer's door
  console.type(kF1 + kF1 + kF2 + "x" + kF7 + kF10 + "k");
  EXPECT_EQ(door.read_key(), 'x');
  EXPECT_EQ(door.read_key(), 'k');
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(door.screen().row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(door.state().time_adjust, 0);
  EXPECT_FALSE(door.visit_over);
}

// F10 only marks the eject; it takes effect when read_key returns the caller's next key, followed
// by the message.
TEST_F(DoorLayerTest, F10EjectsAtTheNextKey) {
  start();
  line->sent.clear();
  console.type(kF10);
  line->type("k");
  EXPECT_EQ(door.read_key(), 'k');
  EXPECT_TRUE(door.visit_over);
  EXPECT_EQ(line->sent,
            "\r\n\r\n\x1b[1;37mThe SYSOP has terminated the game and is returning you to the BBS!");
}

// The sysop's text is sent in blue and the caller's in yellow. ESC ends the chat, is echoed and
// resets the colours, and read_key returns 3, leaving z for the next read.
TEST_F(DoorLayerTest, ChatShowsEachSideInItsColour) {
  start();
  line->sent.clear();
  console.type(kF2 + "hi" + kF2);  // F2 inside the chat does nothing
  line->type("yo\x1bz");
  EXPECT_EQ(door.read_key(), 3);
  EXPECT_EQ(line->sent,
            "\r\n\x1b[1;31mChat mode enabled. ESC exits.\r\n\x1b[34mhi\x1b[33myo\x1b\x1b[0m");
  EXPECT_EQ(door.read_key(), 'z');
}

// read_line turns the 3 that ends a chat into ".".
TEST_F(DoorLayerTest, ChatReturnsThreeWhichALineTakesAsADot) {
  start();
  console.type(kF2);
  line->type("\x1b\r");
  EXPECT_EQ(door.read_line(), ".");
}

TEST_F(DoorLayerTest, ChatMovesAnUnfinishedWordToTheNextLine) {
  start();
  door.write_line("");
  console.type(kF2);
  line->type(std::string(70, 'a') + " bcdefgh\x1b");
  // The chat ends at ESC; its key is the 3 that read_key hands back.
  EXPECT_EQ(door.read_key(), 3);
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
  EXPECT_THAT(line->sent,
              testing::HasSubstr(std::string(75, 'x') + "\r\n" + std::string(5, 'x') + "\x1b"))
      << line->sent;
}

// With the carrier gone, the key wait throws CarrierLost, ends the visit and tells the sysop. A
// later write throws too and sends nothing.
TEST_F(DoorLayerTest, ADroppedLineEndsTheRunAtAKeyWaitAndAtASend) {
  start();
  line->carrier = false;
  EXPECT_THROW(door.read_key(), CarrierLost);
  EXPECT_TRUE(door.visit_over);
  EXPECT_THAT(testing::console_words(console.drawn),
              testing::HasSubstr("Carrier Dropped, returning to BBS."));
  EXPECT_THROW(door.write("x"), CarrierLost);
  EXPECT_THAT(line->sent, testing::Not(testing::HasSubstr("x")));
}

// Destroying a started DoorLayer flushes the line once and closes it. It leaves the console with
// colours reset and the cursor shown on row 25.
TEST_F(DoorLayerTest, TheExitHandlerDrainsAndClosesTheLine) {
  std::shared_ptr<FakeLine::End> end;
  {
    DoorLayer other(console, clock);
    other.start(host, "1", [&](DriverKind, const Text&) {
      auto made = std::make_unique<FakeLine>();
      end = made->after;
      return made;
    });
    ASSERT_TRUE(end);
    EXPECT_FALSE(end->closed);
  }
  EXPECT_EQ(end->flushes, 1);
  EXPECT_TRUE(end->closed);
  EXPECT_TRUE(console.drawn.ends_with("\x1b[0m\x1b[?25h\x1b[25H\r\n"));
}

// A SIGWINCH during the key wait must redraw the 60 by 20 console before the caller's key is
// returned. The line's ready lambda holds that key back until something is drawn after the resize.
TEST_F(DoorLayerTest, AResizedConsoleIsRedrawnAtOnceDuringAKeyWait) {
  FakeConsole sysop;
  sysop.size = TerminalSize{80, 25};
  testing::TerminalModel terminal(80, 25);
  std::size_t resized_at = std::string::npos;
  {
    DoorLayer other(sysop, clock);
    other.idle_hook = [] {};
    other.start(host, "1", [&](DriverKind, const Text&) {
      auto made = std::make_unique<FakeLine>();
      // The caller's key comes once the door has drawn something after the resize.
      made->ready = [&] { return sysop.drawn.size() > resized_at; };
      line = made.get();
      return made;
    });
    for (int n = 1; n <= 30; ++n)
      other.write_line("line " + std::to_string(n));
    other.refresh_status();
    resized_at = sysop.drawn.size();
    terminal.feed(sysop.drawn);
    terminal.resize(60, 20);
    sysop.size = TerminalSize{60, 20};
    catch_resize_signal();
    std::raise(SIGWINCH);
    line->type("k");
    EXPECT_EQ(other.read_key(), 'k');
    terminal.feed(sysop.drawn.substr(resized_at));
    resized_at = sysop.drawn.size();
    // The status bar on the last row, the newest lines above the cursor's row.
    EXPECT_TRUE(terminal.row_text(20).starts_with("ALICE")) << terminal.screen_text();
    EXPECT_NE(terminal.row_text(20).find("Node 1"), std::string::npos);
    // With twenty rows, the status bar on row 20 and the cursor on row 19 leave rows 1 to 18 for
    // the 18 newest lines, 13 to 30.
    EXPECT_EQ(terminal.row_text(18), "line 30");
    EXPECT_EQ(terminal.row_text(1), "line 13");
    EXPECT_EQ(terminal.row, 19);
  }
  // The door's end leaves the alternate screen: what the sysop had is back.
  terminal.feed(sysop.drawn.substr(resized_at));
  // Twenty empty rows, no wraps and no unrecognised sequences show that none of the door's output
  // is left on the sysop's screen.
  EXPECT_EQ(terminal.screen_text(), std::string(20, '\n'));
  EXPECT_FALSE(terminal.alternate);
  EXPECT_TRUE(terminal.auto_wrap);
  EXPECT_EQ(terminal.wraps, 0);
  EXPECT_TRUE(terminal.unknown.empty());
}

}  // namespace
}  // namespace mox
