// Today's terminals at the real program: the caller's keys as xterm, PuTTY
// and SyncTERM send them (Backspace as DEL, cursor and function keys as
// escape sequences, whole and split across packets, NULs) over a socket, a
// telnet line and a tty; the sysop's F10 split over time; the board's idle
// setting ending a wait at once; and a caller who never reads.
#include <sys/socket.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "e2e/caller_session.h"
#include "harness/launcher.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::CallerSession;
using testing::LineEnds;
using testing::read_file;

struct Line {
  const char* name;
  bool terminal;
  bool telnet;
};

struct TerminalKeysVisitTest : ::testing::TestWithParam<Line> {
  LineEnds line() const {
    LineEnds ends = GetParam().terminal ? testing::terminal_line() : testing::socket_line();
    if (GetParam().telnet) ends.port = "telnet:" + ends.port;
    return ends;
  }
  // The caller's keys, each part given time to be read on its own, as a
  // network line may split them.
  static void type_in_parts(CallerSession& run, std::initializer_list<std::string> parts) {
    for (const std::string& part : parts) {
      run.caller_types(part);
      run.pump([] { return false; }, 150);
    }
  }
  testing::Board board;
};

TEST_P(TerminalKeysVisitTest, ADepositTypedWithTodaysKeys) {
  CallerSession run(board, line());
  ASSERT_TRUE(run.pump([&] { return run.caller_saw("<"); }));
  // Enter as a telnet client sends it (CR NUL); Home at the gate, which must
  // not hail the guard; arrows and F1 at every menu; the amount 1009, rubbed
  // back to 100 with DEL, an arrow and a NUL inside it; a key split in two.
  const std::string enter = GetParam().telnet ? std::string("\r\0", 2) : "\r";
  type_in_parts(run,
                {"k", "k", "\x1b[H", "h", "\x1b[A\x1bOP", "a", "\x1b[", "B", "p", "\x1b[11~y", "d",
                 "1009\x7f\x1b[D" + std::string(1, '\0') + enter, "k", "\x1b[1;5Dr", "r", "r"});
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; })) << testing::visible(run.caller_seen);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.caller_seen, testing::HasSubstr("Ye Olde Bank"));
  // The amount was echoed as typed and rubbed out, nothing of the keys beside it.
  EXPECT_THAT(run.caller_seen, testing::HasSubstr(": \x1b[0;32m1009\b \b\r\n"))
      << testing::visible(run.caller_seen);
  const auto players = testing::read_players(board.host + "player.dat");
  EXPECT_EQ(players[0].gold, 900);
  EXPECT_EQ(players[0].bank, 5100);
}

INSTANTIATE_TEST_SUITE_P(EachLine, TerminalKeysVisitTest,
                         ::testing::Values(Line{"Socket", false, false},
                                           Line{"Telnet", false, true}, Line{"Tty", true, false}),
                         [](const auto& line) { return std::string(line.param.name); });

// A sysop on a remote terminal: F10 reaches the program in two parts. With
// MOX_IDLE set the eject ends the wait at once, saved, and none of F10's
// bytes reached the game.
TEST(ConsoleKeysVisitTest, ASplitF10EjectsAtOnceWithTheIdleSetting) {
  testing::Board board;
  const std::string log = board.root.path() + "/visits.log";
  CallerSession run(board, testing::socket_line(), {{"MOX_IDLE", "5"}, {"MOX_LOG", log}});
  run.caller_types("kkhap");
  ASSERT_TRUE(run.pump([&] { return run.caller_saw("Market"); }));
  run.sysop_types("\x1b[2");
  run.pump([] { return false; }, 200);
  run.sysop_types("1~");
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; })) << testing::visible(run.caller_seen);
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.caller_seen, testing::HasSubstr("The SYSOP has terminated the game"));
  EXPECT_THAT(read_file(log), testing::HasSubstr(" end: ejected,"));
  // Saved: the visit's record in mox.pd.
  EXPECT_EQ(testing::read_visitors(board.module + "/mox.pd").size(), 1u);
}

// A caller who never reads (a client stalled, a window closed without a
// hang-up) with one minute left: the send gives the line up at the time
// limit, as a lost carrier, nothing saved.
TEST(StalledCallerVisitTest, ACallerWhoNeverReadsCannotHoldTheNode) {
  testing::Board board;
  testing::write_file(
      board.host + "info.1",
      "x\r\n0\r\nx\r\nx\r\n1\r\nAlice\r\nAlice\r\n\r\n1\r\n19200\r\n0\r\nFOSSIL\r\n\r\n");
  const std::string players = read_file(board.host + "player.dat");
  const std::string log = board.root.path() + "/visits.log";
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  const int small = 4096;
  ::setsockopt(pair[0], SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  ::setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &small, sizeof small);
  testing::ChildSetup setup;
  setup.argv = {MOX_BINARY, "1", board.host, board.module};
  setup.env = {{"MOX_PORT1", "fd:3"}, {"MOX_LOG", log}};
  setup.fds = {{3, pair[1]}, {0, testing::kNullDevice}, {1, testing::kNullDevice}};
  setup.new_session = true;
  const auto began = std::chrono::steady_clock::now();
  const pid_t child = testing::launch(setup);
  ::close(pair[1]);
  // Keys that ask for screen after screen, never a byte read.
  const std::string keys = "kkhap" + std::string(300, '?');
  ASSERT_EQ(::write(pair[0], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  int exit_code = -1;
  while ((exit_code = testing::poll_exit(child)) < 0 &&
         std::chrono::steady_clock::now() - began < std::chrono::seconds(90))
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  const auto took = std::chrono::steady_clock::now() - began;
  if (exit_code < 0) {
    ::kill(child, SIGKILL);
    testing::wait_exit(child);
  }
  ::close(pair[0]);
  ASSERT_EQ(exit_code, 0) << "still running after 90 s";
  EXPECT_LT(took, std::chrono::seconds(75));
  EXPECT_THAT(read_file(log), testing::HasSubstr(" end: carrier lost (caller stopped reading),"));
  EXPECT_EQ(read_file(board.host + "player.dat"), players);
}

}  // namespace
}  // namespace mox
