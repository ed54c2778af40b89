// The real program with a caller on a socket (as a BBS hands one over) or on
// a pseudo-terminal (a tty), through the FOSSIL driver and through the
// internal UART driver, and the sysop's console on a pseudo-terminal: a
// scripted visit from the drop files to the rewritten info file, and a caller
// who hangs up.
#include <gtest/gtest.h>

#include <csignal>
#include <utility>

#include "e2e/caller_session.h"
#include "support/matchers.h"
#include "support/terminal_model.h"

namespace mox {
namespace {

using testing::CallerSession;
using testing::LineEnds;
using testing::read_file;

struct Setup {
  std::string driver_line;  // line 12 of the drop file
  bool caller_on_terminal;
};

struct RemoteVisitTest : ::testing::TestWithParam<Setup> {
  LineEnds line() const {
    return GetParam().caller_on_terminal ? testing::terminal_line() : testing::socket_line();
  }
  testing::Board board{GetParam().driver_line};
};

TEST_P(RemoteVisitTest, AScriptedVisitWithTheSysopWatching) {
  CallerSession run(board, line());
  ASSERT_TRUE(run.pump([&] { return run.caller_saw("<"); }));
  // The sysop gives ten minutes more before the caller's first key.
  run.sysop_types("\x1b[18~\x1b[18~");
  // Let the door take the sysop's keys before the caller's arrive, so that
  // no caller key meets a sysop key in the same look at the two.
  run.pump([] { return false; }, 300);
  run.caller_types("kkhaprisnrr");
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; }));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(run.caller_seen,
              testing::HasSubstr("Gravenholt version: 18:51...8-05-95...v2.52\r\n"));
  EXPECT_THAT(run.caller_seen, testing::HasSubstr("\x1b[1;32mAlice"));
  EXPECT_THAT(run.caller_seen, testing::Not(testing::HasSubstr(
                                   "Gravenholt v2.52 - Node")));  // the status bar is the sysop's
  EXPECT_THAT(testing::console_words(run.console_seen),
              testing::HasSubstr("Gravenholt v2.52 - Node 1"));
  EXPECT_THAT(testing::console_words(run.console_seen), testing::HasSubstr("The Gate Guard"))
      << testing::visible(run.caller_seen);
  // The console names the caller's line, as the log does.
  const std::string driver = GetParam().driver_line == "FOSSIL" ? "FOSSIL" : "internal UART";
  EXPECT_THAT(testing::console_words(run.console_seen),
              testing::HasSubstr("Caller on port 1 (" + run.port() + "), driver " + driver +
                                 ", charset cp437"));
  EXPECT_THAT(run.caller_seen, testing::Not(testing::HasSubstr("Caller on")));
  // The FOSSIL service names itself to the sysop under the environment line.
  EXPECT_EQ(testing::console_words(run.console_seen).find("Gravenholt line service, revision 1") !=
                std::string::npos,
            GetParam().driver_line == "FOSSIL");

  EXPECT_EQ(testing::read_players(board.host + "player.dat")[0].forest_fights, 9);
  EXPECT_EQ(testing::read_visitors(board.module + "/mox.pd").size(), 1u);
  const std::string info = read_file(board.host + "info.1");
  EXPECT_TRUE(info.starts_with("x\r\n0\r\nx\r\nx\r\n40\r\n") ||
              info.starts_with("x\r\n0\r\nx\r\nx\r\n39\r\n"))
      << info;
}

TEST_P(RemoteVisitTest, ACallerWhoHangsUpLeavesEverythingAsItWas) {
  const std::string players = read_file(board.host + "player.dat");
  CallerSession run(board, line());
  run.caller_types("kkhap");
  ASSERT_TRUE(run.pump([&] { return run.caller_saw("Market"); }));
  run.hang_up();
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; }));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(testing::console_words(run.console_seen),
              testing::HasSubstr("Carrier Dropped, returning to BBS."));
  EXPECT_EQ(read_file(board.host + "player.dat"), players);
  EXPECT_TRUE(read_file(board.host + "info.1").starts_with("x\r\n0\r\nx\r\nx\r\n30\r\n"));
}

// An ending signal is a dropped line that the console names; a SIGPIPE is the
// program's own write finding the line gone, and reads as the carrier lost.
TEST_P(RemoteVisitTest, EndingSignalsAreADroppedLine) {
  const std::string players = read_file(board.host + "player.dat");
  const std::pair<int, const char*> endings[] = {
      {SIGTERM, "Ended by signal SIGTERM, returning to BBS."},
      {SIGHUP, "Ended by signal SIGHUP, returning to BBS."},
      {SIGINT, "Ended by signal SIGINT, returning to BBS."},
      {SIGPIPE, "Carrier Dropped, returning to BBS."},
  };
  for (const auto& [sig, note] : endings) {
    SCOPED_TRACE(note);
    CallerSession run(board, line());
    run.caller_types("kkhap");
    ASSERT_TRUE(run.pump([&] { return run.caller_saw("Market"); }));
    run.send_signal(sig);
    ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; }));
    EXPECT_EQ(run.exit_code, 0);
    const std::string words = testing::console_words(run.console_seen);
    EXPECT_THAT(words, testing::HasSubstr(note));
    if (sig != SIGPIPE) {
      EXPECT_THAT(words, testing::Not(testing::HasSubstr("Carrier Dropped")));
    }
    // The console is left usable: attributes reset and the cursor shown.
    EXPECT_THAT(run.console_seen, testing::HasSubstr("\x1b[0m\x1b[?25h"));
    EXPECT_EQ(read_file(board.host + "player.dat"), players);
  }
}

TEST_P(RemoteVisitTest, TheConsoleFollowsTheSysopsTerminalAndGivesItBackAtTheEnd) {
  CallerSession run(board, line());
  run.caller_types("kkh");
  ASSERT_TRUE(run.pump([&] {
    return testing::console_words(run.console_seen).find("Node 1") != std::string::npos;
  }));
  run.pump([] { return false; }, 200);
  testing::TerminalModel terminal(80, 25);  // a new terminal: blank
  terminal.feed(run.console_seen);
  EXPECT_TRUE(terminal.alternate);
  EXPECT_THAT(terminal.row_text(25), testing::HasSubstr("Gravenholt v2.52 - Node 1"));
  std::size_t fed = run.console_seen.size();
  // While the visit waits for the caller's key.
  terminal.resize(60, 20);
  run.resize_console(60, 20);
  ASSERT_TRUE(run.pump([&] { return run.console_seen.size() > fed; }));
  run.pump([] { return false; }, 200);
  terminal.feed(run.console_seen.substr(fed));
  fed = run.console_seen.size();
  EXPECT_THAT(terminal.row_text(20), testing::HasSubstr("Gravenholt v2.52 - Node 1"))
      << terminal.screen_text();
  EXPECT_THAT(terminal.screen_text(), testing::HasSubstr("Your command, Alice :"));
  EXPECT_EQ(terminal.wraps, 0);  // rows are cut at the edge, never wrapped
  run.hang_up();
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; }));
  terminal.feed(run.console_seen.substr(fed));
  EXPECT_FALSE(terminal.alternate);
  // The sysop's screen is back, and under it, where they stay, the visit's
  // start and how it ended.
  const std::string words = testing::console_words(terminal.screen_text());
  EXPECT_THAT(words, testing::HasSubstr("mox: node 1 start: caller Alice, port 1 (" + run.port()));
  EXPECT_THAT(words, testing::HasSubstr("mox: node 1 end: carrier lost, 0 minutes used"));
  EXPECT_TRUE(terminal.auto_wrap);
  EXPECT_TRUE(terminal.cursor_visible);
  EXPECT_TRUE(terminal.unknown.empty()) << terminal.unknown.front();
}

// Line 12 chooses the driver: exactly "FOSSIL" is the FOSSIL driver, anything
// else (here also a lower-case "fossil") the internal UART driver.
INSTANTIATE_TEST_SUITE_P(EachDriverAndLine, RemoteVisitTest,
                         ::testing::Values(Setup{"FOSSIL", false}, Setup{"INTERNAL", false},
                                           Setup{"FOSSIL", true}, Setup{"fossil", true}),
                         [](const auto& setup) {
                           return (setup.param.driver_line == "FOSSIL" ? std::string("Fossil")
                                                                       : std::string("Uart")) +
                                  (setup.param.caller_on_terminal ? "OnATerminal" : "OnASocket");
                         });

}  // namespace
}  // namespace mox
