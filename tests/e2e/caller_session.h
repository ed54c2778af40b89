// The real program on a board in a temporary folder, with the caller's line
// handed over as descriptor 3 (as a BBS hands over a connection) and the
// sysop's console on a pseudo-terminal; the test reads both sides.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "support/launcher.h"
#include "support/visit_fixture.h"

namespace mox::testing {

struct Board {
  explicit Board(const std::string& driver_line = "FOSSIL", const std::string& caller = "Alice") {
    std::filesystem::create_directories(host);
    std::filesystem::create_directories(module);
    for (const auto& entry : std::filesystem::directory_iterator(MOX_SOURCE_DIR "/module"))
      std::filesystem::copy_file(entry.path(), module + "/" + entry.path().filename().string());
    write_players(host + "player.dat", {make_player(caller), make_player("Bob")});
    write_file(host + "lognow.txt", "");
    write_file(host + "node1.dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nSTATUS ON\r\n");
    write_file(host + "info.1", "x\r\n0\r\nx\r\nx\r\n30\r\n" + caller + "\r\n" + caller +
                                    "\r\n\r\n1\r\n19200\r\n0\r\n" + driver_line + "\r\n\r\n");
  }
  TempDir root;
  std::string host = root.path() + "/host/";
  std::string module = root.path() + "/module";
};

class Session {
 public:
  // `caller_line` is the program's end of the caller's connection; the
  // session closes its copy once the program has it.
  Session(const Board& board, int caller_line,
          std::vector<std::pair<std::string, std::string>> env) {
    int slave = -1;
    char slave_name[256] = {};
    EXPECT_EQ(::openpty(&console_, &slave, slave_name, nullptr, nullptr), 0);
    ChildSetup setup;
    setup.argv = {MOX_BINARY, "1", board.host, board.module};
    setup.env = std::move(env);
    setup.env.emplace_back("MOX_CONSOLE", slave_name);
    setup.env.emplace_back("MOX_SEED", "1");
    setup.fds = {{3, caller_line}, {0, kNullDevice}, {1, kNullDevice}};
    setup.new_session = true;
    child_ = launch(setup);
    ::close(caller_line);
    slave_ = slave;
  }
  ~Session() {
    ::close(console_);
    ::close(slave_);
    if (exit_code < 0) {  // a failed test must not leave the program behind
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
  }
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  void send_signal(int sig) { ::kill(child_, sig); }

  // Reads the console and `caller` (what the caller's end receives) until
  // `done` holds; once the program has ended, until both have stayed quiet
  // for a few rounds. False on time-out.
  template <typename Done>
  bool pump(int caller, std::string& caller_seen, Done done, int limit_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
    int quiet_rounds = 0;
    while (std::chrono::steady_clock::now() < until) {
      if (exit_code < 0 && done()) return true;
      struct pollfd fds[2] = {{console_, POLLIN, 0}, {caller, POLLIN, 0}};
      ::poll(fds, 2, 50);
      char buffer[4096];
      bool quiet = true;
      if (fds[0].revents & POLLIN) {
        const ssize_t n = ::read(console_, buffer, sizeof buffer);
        if (n > 0) console_seen.append(buffer, static_cast<std::size_t>(n));
        quiet = n <= 0;
      }
      if (fds[1].revents & POLLIN) {
        const ssize_t n = ::read(caller, buffer, sizeof buffer);
        if (n > 0) caller_seen.append(buffer, static_cast<std::size_t>(n));
        if (n > 0) quiet = false;
      }
      if (exit_code < 0) exit_code = poll_exit(child_);
      if (exit_code >= 0) {
        quiet_rounds = quiet ? quiet_rounds + 1 : 0;
        if (quiet_rounds >= 4) return done();
      }
    }
    return false;
  }

  std::string console_seen;
  int exit_code = -1;

 private:
  pid_t child_ = -1;
  int console_ = -1;
  int slave_ = -1;
};

}  // namespace mox::testing
