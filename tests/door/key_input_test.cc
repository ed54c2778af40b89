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
  EXPECT_FALSE(door.input().key_from_caller());
  EXPECT_EQ(door.read_key(), 'c');
  EXPECT_TRUE(door.input().key_from_caller());
}

TEST_F(KeyInputTest, KeysThatCameInOneReadAreEachTaken) {
  start();
  // ESC typed together with the next key; F7 and a key in one read.
  console.type(std::string("\x1bh") + kF7 + "k");
  EXPECT_EQ(door.read_key(), 27);
  EXPECT_EQ(door.read_key(), 'h');
  EXPECT_EQ(door.read_key(), 'k');
  EXPECT_EQ(door.status_bar().time_adjust(), 5);
}

TEST_F(KeyInputTest, WithoutAStartUpTheFunctionKeysDoNothing) {
  door.set_local();  // the installer's door
  console.type(kF1 + kF1 + kF2 + "x" + kF7 + kF10 + "k");
  EXPECT_EQ(door.read_key(), 'x');
  EXPECT_EQ(door.read_key(), 'k');
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(door.screen().row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(door.status_bar().time_adjust(), 0);
  EXPECT_FALSE(door.visit_over);
}

TEST_F(KeyInputTest, AResizedConsoleIsRedrawnAtOnceDuringAKeyWait) {
  FakeConsole sysop;
  sysop.size = TerminalSize{80, 25};
  testing::TerminalModel terminal(80, 25);
  std::size_t resized_at = std::string::npos;
  {
    DoorLayer other(sysop, clock);
    other.input().idle_hook = [] {};
    other.start(host, "1", [&](DriverKind, const Text&, LineFacts&) {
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

}  // namespace
}  // namespace mox
