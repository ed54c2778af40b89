// The key wait on the caller's line and the sysop's keyboard.
#include <gtest/gtest.h>

#include <csignal>

#include "door/door_fixture.h"
#include "platform/signals.h"
#include "support/matchers.h"
#include "support/terminal_model.h"

namespace mox {
namespace {

using testing::FakeConsole;
using testing::FakeLine;
using testing::kF1;
using testing::kF10;
using testing::kF2;
using testing::kF7;

struct KeyInputTest : testing::DoorTest {};

TEST_F(KeyInputTest, ASysopKeyGoesBeforeACallersByteOfTheSameMomentWhichIsKept) {
  start();
  line->type("c");
  console.type("s");
  EXPECT_EQ(door.read_key(), 's');
  EXPECT_EQ(door.read_key(), 'c');
}

TEST_F(KeyInputTest, KeysThatCameInOneReadAreEachTaken) {
  start();
  // ESC typed together with the next key; F7 and a key in one read.
  console.type(std::string("\x1bh") + kF7 + "k");
  EXPECT_EQ(door.read_key(), 27);
  EXPECT_EQ(door.read_key(), 'h');
  EXPECT_EQ(door.read_key(), 'k');
  EXPECT_EQ(door.minutes_left(), 35);
}

TEST_F(KeyInputTest, WithoutAStartUpTheFunctionKeysDoNothing) {
  door.set_local();  // the installer's door
  const int16_t minutes = door.minutes_left();
  console.type(kF1 + kF1 + kF2 + "x" + kF7 + kF10 + "k");
  EXPECT_EQ(door.read_key(), 'x');
  EXPECT_EQ(door.read_key(), 'k');
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(door.screen().row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(door.minutes_left(), minutes);
  EXPECT_FALSE(door.visit_over());
}

TEST_F(KeyInputTest, AResizedConsoleIsRedrawnAtOnceDuringAKeyWait) {
  FakeConsole sysop;
  sysop.size = TerminalSize{80, 25};
  testing::TerminalModel terminal(80, 25);
  std::size_t resized_at = std::string::npos;
  {
    DoorLayer other(sysop, clock);
    other.start(host, "1", [&](DriverKind, const Text&, LineFacts&) {
      auto made = std::make_unique<FakeLine>();
      // The caller's key comes once the door has drawn something after the resize.
      made->ready = [&] { return sysop.drawn.size() > resized_at; };
      line = made.get();
      return made;
    });
    for (int n = 1; n <= 30; ++n)
      other.write_line("line " + std::to_string(n));
    other.check_time();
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
    EXPECT_THAT(terminal.row_text(20), testing::HasSubstr("Node 1"));
    EXPECT_EQ(terminal.row_text(18), "line 30");
    EXPECT_EQ(terminal.row_text(1), "line 13");
    EXPECT_EQ(terminal.row, 19);
  }
  // The door's end leaves the alternate screen: what the sysop had is back.
  terminal.feed(sysop.drawn.substr(resized_at));
  EXPECT_EQ(terminal.screen_text(), std::string(20, '\n'));
  EXPECT_FALSE(terminal.alternate);
  EXPECT_TRUE(terminal.auto_wrap);
  EXPECT_EQ(terminal.wraps, 0);
  EXPECT_TRUE(terminal.unknown.empty());
}

// What a caller's terminal sends for the keys a caller presses in a typed
// line (xterm, PuTTY, SyncTERM, the Linux console): Backspace as DEL erases,
// and the terminal's other keys are neither echoed nor stored.
TEST_F(KeyInputTest, TheCallersTerminalKeysInATypedLine) {
  start();
  const struct {
    const char* name;
    std::string bytes;
    std::string line;
    std::string echo;
  } cases[] = {
      {"Backspace as DEL", "1009\x7f\r", "100", "1009\b \b"},
      {"DEL on an empty line",
       "\x7f\x7f"
       "5\r",
       "5", "5"},
      {"xterm arrows, Home and End",
       "1\x1b[D\x1b[A\x1b[H\x1b[F"
       "0\r",
       "10", "10"},
      {"application-mode arrows",
       "\x1bOA\x1bOD"
       "7\r",
       "7", "7"},
      {"PuTTY's F1, Insert and Delete",
       "\x1b[11~\x1b[2~\x1b[3~"
       "8\r",
       "8", "8"},
      {"SyncTERM's End and PgUp, a modified arrow",
       "\x1b[K\x1b[V\x1b[1;5C"
       "9\r",
       "9", "9"},
      {"the Linux console's F1",
       "\x1b[[A"
       "6\r",
       "6", "6"},
      {"a cursor position report",
       "\x1b[12;40R"
       "4\r",
       "4", "4"},
      {"NUL alone and after CR", std::string("3\0\r\0", 4), "3", "3"},
      {"ESC and a key", "\x1bx\r", ".x", ".x"},
      {"high characters", "\xe9\r", ".", "."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    line->sent.clear();
    line->type(c.bytes);
    EXPECT_EQ(door.read_line(), c.line);
    program_waits();
    EXPECT_EQ(line->sent, c.echo + "\r\n");
  }
}

// At a key prompt a terminal key is no key: nothing reaches the game.
TEST_F(KeyInputTest, AtAKeyPromptATerminalKeyIsNoKey) {
  start();
  line->type(
      "\x1b[A\x1b[H\x1bOP\x1b[21~\x7f"
      "d");
  EXPECT_EQ(door.read_key(), 8);  // Backspace, as Ctrl-H
  EXPECT_EQ(door.read_key(), 'd');
  EXPECT_FALSE(door.visit_over());  // the caller's F10 is no sysop's key
}

// A NUL is passed over at once: the key after it is not held back.
TEST_F(KeyInputTest, NulsAreNoKeysAndCostNoTime) {
  start();
  line->type(std::string("\0\0\0\0\0x", 6));
  console.type(std::string("\0", 1));
  EXPECT_EQ(door.read_key(), 'x');
  EXPECT_EQ(idle_waits, 0);
  EXPECT_EQ(clock.slept_ms, 0);
}

// A network line splits a key across packets: within half a second of its
// last byte it is still one key; a lone ESC is a key after that time.
TEST_F(KeyInputTest, AKeySplitOverTime) {
  start();
  const int64_t t = KeyDecoder::kSequenceTimeoutMs;
  arrive_over_time({{0, "\x1b"}, {t - 100, "["}, {2 * t - 200, "D"}, {2 * t - 100, "x"}});
  EXPECT_EQ(door.read_key(), 'x');

  arrive_over_time({{0, "\x1b"}, {t + 100, "[A"}});
  EXPECT_EQ(door.read_key(), 27);
  EXPECT_EQ(door.read_key(), '[');
  EXPECT_EQ(door.read_key(), 'A');
}

// The sysop on a remote terminal: F10 split over time is still F10, and an
// F10 cut short is dropped whole, none of its bytes a key.
TEST_F(KeyInputTest, TheSysopsFunctionKeysArriveWhole) {
  start();
  const int64_t t = KeyDecoder::kSequenceTimeoutMs;
  arrive_over_time({{0, "\x1b", true}, {300, "[2", true}, {600, "1~", true}, {700, "k"}});
  EXPECT_EQ(door.read_key(), 'k');
  EXPECT_EQ(door.visit_over().reason(), EndReason::kEjected);

  arrive_over_time({{0, "\x1b[2", true}, {t + 100, "k"}});
  EXPECT_EQ(door.read_key(), 'k');
}

}  // namespace
}  // namespace mox
