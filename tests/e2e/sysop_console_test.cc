// What the program says, and where: never to a caller on the standard
// handles; a MOX_CONSOLE that cannot be opened said before the fallback; a
// MOX_CONSOLE terminal followed when it changes size without a signal.
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "e2e/caller_session.h"
#include "harness/launcher.h"
#include "support/matchers.h"
#include "support/terminal_model.h"

namespace mox {
namespace {

using testing::read_file;

// Under inetd the caller's socket is the standard handles. A drop file that
// cannot be read ends the run in Runtime error 2, and the caller reads
// nothing of it: the board's paths go to the log.
TEST(SysopConsoleTest, DiagnosticsNeverReachACallerOnTheStandardHandles) {
  testing::Board board;
  ::unlink((board.host + "info.1").c_str());
  const std::string log = board.root.path() + "/visits.log";
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  testing::ChildSetup setup;
  setup.argv = {MOX_BINARY, "1", board.host, board.module};
  setup.env = {{"MOX_LOG", log}};
  setup.fds = {{0, pair[1]}, {1, pair[1]}, {2, pair[1]}};
  setup.new_session = true;  // no terminal of its own either
  const pid_t child = testing::launch(setup);
  ::close(pair[1]);
  std::string received;
  char buffer[4096];
  for (ssize_t n; (n = ::read(pair[0], buffer, sizeof buffer)) > 0;)
    received.append(buffer, static_cast<std::size_t>(n));
  ::close(pair[0]);
  EXPECT_EQ(testing::wait_exit(child), 2);
  EXPECT_EQ(received, "");
  EXPECT_THAT(read_file(log), testing::HasSubstr("info.1"));
}

TEST(SysopConsoleTest, AConsoleThatCannotBeOpenedIsSaidBeforeTheFallback) {
  testing::Board board;
  ::unlink((board.host + "info.1").c_str());
  const std::string log = board.root.path() + "/visits.log";
  testing::ChildSetup setup;
  setup.argv = {MOX_BINARY, "1", board.host, board.module};
  setup.env = {{"MOX_CONSOLE", "/dev/pts/no-such-terminal"}, {"MOX_LOG", log}};
  const testing::Finished run = testing::run_to_end(setup);
  const std::string note =
      "MOX_CONSOLE=/dev/pts/no-such-terminal: No such file or directory; the console is the "
      "standard handles";
  EXPECT_THAT(run.output, testing::HasSubstr("mox: " + note));
  EXPECT_THAT(read_file(log), testing::HasSubstr("note: " + note));
  EXPECT_THAT(run.output, testing::HasSubstr("Runtime error 2"));
}

// A MOX_CONSOLE terminal is not the program's own: resized, it sends no
// SIGWINCH. The next drawing follows its size all the same.
TEST(SysopConsoleTest, AMoxConsoleTerminalIsFollowedWithoutASignal) {
  testing::Board board;
  testing::CallerSession run(board);
  run.caller_types("kkh");
  ASSERT_TRUE(run.pump([&] {
    return testing::console_words(run.console_seen).find("Node 1") != std::string::npos;
  }));
  run.pump([] { return false; }, 200);
  testing::TerminalModel terminal(80, 25);
  terminal.feed(run.console_seen);
  const std::size_t fed = run.console_seen.size();
  terminal.resize(60, 20);
  run.resize_console(60, 20, false);
  run.caller_types("?");
  ASSERT_TRUE(run.pump([&] { return run.console_seen.size() > fed; }));
  run.pump([] { return false; }, 300);
  terminal.feed(run.console_seen.substr(fed));
  EXPECT_THAT(terminal.row_text(20), testing::HasSubstr("Gravenholt v2.52 - Node 1"))
      << terminal.screen_text();
  run.hang_up();
  ASSERT_TRUE(run.pump([&] { return run.exit_code >= 0; }));
}

}  // namespace
}  // namespace mox
