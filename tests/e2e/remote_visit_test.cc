// The real program with a caller on a socket (as a BBS hands one over) or on
// a pseudo-terminal (a tty), through the FOSSIL driver and through the
// internal UART driver, and the sysop's console on a pseudo-terminal: a
// scripted visit from the drop files to the rewritten info file, and a caller
// who hangs up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>

#include "support/launcher.h"
#include "support/matchers.h"
#include "support/terminal_model.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::write_file;

struct Setup {
  std::string driver_line;  // line 12 of the drop file
  bool caller_on_terminal;
};

class RemoteRun {
 public:
  RemoteRun(const std::string& host, const std::string& module, bool caller_on_terminal) {
    int pair[2];
    std::string port = "fd:3";
    if (caller_on_terminal) {
      char line_name[256] = {};
      EXPECT_EQ(::openpty(&pair[0], &pair[1], line_name, nullptr, nullptr), 0);
      port = line_name;
    } else {
      EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    }
    int slave = -1;
    char slave_name[256] = {};
    EXPECT_EQ(::openpty(&console_, &slave, slave_name, nullptr, nullptr), 0);
    testing::ChildSetup setup;
    setup.argv = {MOX_BINARY, "1", host, module};
    setup.env = {{"MOX_PORT1", port}, {"MOX_CONSOLE", slave_name}, {"MOX_SEED", "1"}};
    port_variable = port;
    setup.fds = {{3, pair[1]}, {0, testing::kNullDevice}, {1, testing::kNullDevice}};
    setup.new_session = true;
    child_ = testing::launch(setup);
    // The test keeps the terminals' other ends open, so they never read as
    // ended before the program has opened them.
    if (caller_on_terminal) {
      caller_line_ = pair[1];
    } else {
      ::close(pair[1]);
    }
    slave_ = slave;
    caller_ = pair[0];
  }
  ~RemoteRun() {
    if (caller_ >= 0) ::close(caller_);
    if (caller_line_ >= 0) ::close(caller_line_);
    ::close(console_);
    ::close(slave_);
    if (exit_code < 0) {  // a failed test must not leave the program behind
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }

  void caller_types(const std::string& keys) {
    EXPECT_EQ(::write(caller_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void sysop_types(const std::string& keys) {
    EXPECT_EQ(::write(console_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }
  void send_signal(int sig) { ::kill(child_, sig); }
  // The sysop's terminal window changes size. The program does not have the
  // console as its controlling terminal here, so the signal is sent for it.
  void resize_console(int columns, int rows) {
    struct winsize size {};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    EXPECT_EQ(::ioctl(console_, TIOCSWINSZ, &size), 0);
    ::kill(child_, SIGWINCH);
  }
  void hang_up() {
    ::close(caller_);
    caller_ = -1;
  }
  // Reads both sides until `done` holds; once the program has ended, until
  // everything it wrote has been read. False on time-out.
  template <typename Done>
  bool pump(Done done, int limit_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    while (std::chrono::steady_clock::now() < until) {
      if (exit_code < 0 && done()) return true;
      struct pollfd fds[2] = {{console_, POLLIN, 0}, {caller_, POLLIN, 0}};
      ::poll(fds, caller_ >= 0 ? 2 : 1, 50);
      char buffer[4096];
      bool quiet = true;
      if (fds[0].revents & POLLIN) {
        const ssize_t n = ::read(console_, buffer, sizeof buffer);
        if (n > 0) console_seen.append(buffer, static_cast<std::size_t>(n));
        quiet = n <= 0;
      }
      if (caller_ >= 0 && (fds[1].revents & POLLIN)) {
        const ssize_t n = ::read(caller_, buffer, sizeof buffer);
        if (n > 0) caller_seen.append(buffer, static_cast<std::size_t>(n));
        if (n > 0) quiet = false;
      }
      if (exit_code < 0) {
        exit_code = testing::poll_exit(child_);
      }
      // After the end, what the program wrote is all read once both sides
      // have stayed quiet for a few rounds.
      if (exit_code >= 0) {
        quiet_rounds_ = quiet ? quiet_rounds_ + 1 : 0;
        if (quiet_rounds_ >= 4) return done();
      }
    }
    return false;
  }
  bool caller_saw(const std::string& text) const {
    return caller_seen.find(text) != std::string::npos;
  }

  std::string port_variable;  // MOX_PORT1
  std::string caller_seen;
  std::string console_seen;
  int exit_code = -1;

 private:
  pid_t child_ = -1;
  int slave_ = -1;
  int caller_line_ = -1;
  int quiet_rounds_ = 0;
  int caller_ = -1;
  int console_ = -1;
};

struct RemoteVisitTest : ::testing::TestWithParam<Setup> {
  RemoteVisitTest() {
    std::filesystem::create_directories(host);
    std::filesystem::create_directories(module);
    for (const auto& entry : std::filesystem::directory_iterator(MOX_SOURCE_DIR "/module")) {
      std::filesystem::copy_file(entry.path(), module + "/" + entry.path().filename().string());
    }
    testing::write_players(host + "player.dat",
                           {testing::make_player("Alice"), testing::make_player("Bob")});
    write_file(host + "lognow.txt", "");
    write_file(host + "node1.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nSTATUS ON\r\n");
    write_file(host + "info.1",
               "x\r\n0\r\nx\r\nx\r\n30\r\nAlice\r\nAlice\r\n\r\n1\r\n19200\r\n0\r\n" +
                   GetParam().driver_line + "\r\n\r\n");
  }
  testing::TempDir root;
  std::string host = root.path() + "/host/";
  std::string module = root.path() + "/module";
};

TEST_P(RemoteVisitTest, AScriptedVisitWithTheSysopWatching) {
  RemoteRun run(host, module, GetParam().caller_on_terminal);
  ASSERT_TRUE(run.pump([&] { return run.caller_saw("<"); }));
  // The sysop gives ten minutes more before the caller's first key.
  run.sysop_types("\x1b[18~\x1b[18~");
  // Let the door take the sysop's keys before the caller's arrive, so that
  // no caller key meets a sysop key in the same look at the two.
  run.pump([] { return false; }, 300);
  run.caller_types("kkhaprisnrr");
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; }));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_TRUE(run.caller_saw("Gravenholt version: 18:51...8-05-95...v2.52\r\n"));
  EXPECT_TRUE(run.caller_saw("\x1b[1;32mAlice"));
  EXPECT_THAT(run.caller_seen, testing::Not(testing::HasSubstr(
                                   "Gravenholt v2.52 - Node")));  // the status bar is the sysop's
  EXPECT_THAT(testing::console_words(run.console_seen),
              testing::HasSubstr("Gravenholt v2.52 - Node 1"));
  EXPECT_THAT(testing::console_words(run.console_seen), testing::HasSubstr("The Gate Guard"))
      << testing::visible(run.caller_seen);
  // The console names the caller's line, as the log does.
  const std::string driver = GetParam().driver_line == "FOSSIL" ? "FOSSIL" : "internal UART";
  EXPECT_THAT(testing::console_words(run.console_seen),
              testing::HasSubstr("Caller on port 1 (" + run.port_variable + "), driver " + driver +
                                 ", charset cp437"));
  EXPECT_THAT(run.caller_seen, testing::Not(testing::HasSubstr("Caller on")));
  // The FOSSIL service names itself to the sysop under the environment line.
  EXPECT_EQ(testing::console_words(run.console_seen).find("Gravenholt line service, revision 1") !=
                std::string::npos,
            GetParam().driver_line == "FOSSIL");

  EXPECT_EQ(testing::read_players(host + "player.dat")[0].forest_fights, 9);
  EXPECT_EQ(testing::read_visitors(module + "/mox.pd").size(), 1u);
  const std::string info = read_file(host + "info.1");
  EXPECT_TRUE(info.starts_with("x\r\n0\r\nx\r\nx\r\n40\r\n") ||
              info.starts_with("x\r\n0\r\nx\r\nx\r\n39\r\n"))
      << info;
}

TEST_P(RemoteVisitTest, ACallerWhoHangsUpLeavesEverythingAsItWas) {
  const std::string players = read_file(host + "player.dat");
  RemoteRun run(host, module, GetParam().caller_on_terminal);
  run.caller_types("kkhap");
  ASSERT_TRUE(run.pump([&] { return run.caller_saw("Market"); }));
  run.hang_up();
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; }));
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(testing::console_words(run.console_seen),
              testing::HasSubstr("Carrier Dropped, returning to BBS."));
  EXPECT_EQ(read_file(host + "player.dat"), players);
  EXPECT_TRUE(read_file(host + "info.1").starts_with("x\r\n0\r\nx\r\nx\r\n30\r\n"));
}

// An ending signal is a dropped line that the console names; a SIGPIPE is the
// program's own write finding the line gone, and reads as the carrier lost.
TEST_P(RemoteVisitTest, EndingSignalsAreADroppedLine) {
  const std::string players = read_file(host + "player.dat");
  const std::pair<int, const char*> endings[] = {
      {SIGTERM, "Ended by signal SIGTERM, returning to BBS."},
      {SIGHUP, "Ended by signal SIGHUP, returning to BBS."},
      {SIGINT, "Ended by signal SIGINT, returning to BBS."},
      {SIGPIPE, "Carrier Dropped, returning to BBS."},
  };
  for (const auto& [sig, note] : endings) {
    SCOPED_TRACE(note);
    RemoteRun run(host, module, GetParam().caller_on_terminal);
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
    EXPECT_NE(run.console_seen.rfind("\x1b[0m\x1b[?25h"), std::string::npos);
    EXPECT_EQ(read_file(host + "player.dat"), players);
  }
}

TEST_P(RemoteVisitTest, TheConsoleFollowsTheSysopsTerminalAndGivesItBackAtTheEnd) {
  RemoteRun run(host, module, GetParam().caller_on_terminal);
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
  run.hang_up();
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; }));
  terminal.feed(run.console_seen.substr(fed));
  EXPECT_FALSE(terminal.alternate);
  EXPECT_EQ(terminal.screen_text(), std::string(20, '\n'));
  EXPECT_TRUE(terminal.auto_wrap);
  EXPECT_TRUE(terminal.cursor_visible);
  EXPECT_EQ(terminal.wraps, 0);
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
