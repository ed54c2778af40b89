// The real installer, started without arguments from the module's directory:
// the console it draws on is chosen by the same rule as a visit's.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include "harness/files.h"
#include "harness/launcher.h"
#include "support/fakes.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::read_file;

// MOX_CONSOLE names a terminal and standard output is a file: the menu is on
// the terminal, the sysop's key comes from it, and the file stays empty.
TEST(InstallerConsoleTest, MoxConsoleIsTheInstallersConsole) {
  testing::TempDir dir;
  const std::string output = dir.path() + "/standard-output";
  int terminal = -1, slave = -1;
  char slave_name[256] = {};
  ASSERT_EQ(::openpty(&terminal, &slave, slave_name, nullptr, nullptr), 0);
  const int file = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  testing::ChildSetup setup;
  setup.argv = {MOX_BINARY};
  setup.env = {{"MOX_CONSOLE", slave_name}};
  setup.fds = {{0, testing::kNullDevice}, {1, file}};
  setup.new_session = true;
  setup.working_dir = dir.path();
  const pid_t child = testing::launch(setup);
  ::close(file);

  // Reads the terminal until `done` holds, or the program has ended and
  // everything it drew has been read.
  std::string drawn;
  int exit_code = -1;
  auto pump = [&](auto done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
      if (exit_code < 0) exit_code = testing::poll_exit(child);
      struct pollfd p {
        terminal, POLLIN, 0
      };
      char buffer[4096];
      const ssize_t n = ::poll(&p, 1, 50) > 0 ? ::read(terminal, buffer, sizeof buffer) : 0;
      if (n > 0) {
        drawn.append(buffer, static_cast<std::size_t>(n));
      } else if (exit_code >= 0) {
        break;
      }
    }
    return done();
  };
  const bool menu_shown =
      pump([&] { return testing::console_words(drawn).find("uit") != std::string::npos; });
  if (menu_shown) {
    EXPECT_EQ(::write(terminal, "0", 1), 1);
  }
  pump([] { return false; });
  if (exit_code < 0) {
    ::kill(child, SIGKILL);
    testing::wait_exit(child);
  }
  ::close(terminal);
  ::close(slave);

  EXPECT_TRUE(menu_shown) << drawn;
  EXPECT_THAT(testing::console_words(drawn), testing::HasSubstr("Install"));
  EXPECT_EQ(exit_code, 0);
  EXPECT_EQ(read_file(output), "");
}

}  // namespace
}  // namespace mox
