/*
 * Runs the real program as a child process with the caller's line and a pseudo-terminal console.
 * The constructor launches it and keeps the test's ends. The test writes keys to either end, then
 * calls pump, which gathers what each end receives and records the exit code and when the line
 * closed. The destructor kills a program pump never saw exit.
 */
#include "e2e/caller_session.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "harness/launcher.h"
#include "harness/remote_visit.h"

namespace mox::testing {

Board::Board(const std::string& driver_line, const std::string& caller)
    : ScratchBoard(MOX_SOURCE_DIR, {{caller, 19200, driver_line}}) {
  write_players(host + "player.dat", {make_player(caller), make_player("Bob")});
}

LineEnds socket_line() {
  int pair[2] = {-1, -1};
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0) << "socketpair: " << errno;
  // pair[1] goes to the program and pair[0] stays with the test as the caller.
  return {.caller = pair[0], .program = pair[1]};
}

LineEnds terminal_line() {
  LineEnds line;
  char name[256] = {};
  EXPECT_EQ(::openpty(&line.caller, &line.program, name, nullptr, nullptr), 0)
      << "openpty: " << errno;
  line.port = name;
  line.hold_program_end = true;
  return line;
}

CallerSession::CallerSession(const Board& board, LineEnds line, Environment env)
    : caller_(line.caller), port_(line.port) {
  char console_name[256] = {};
  EXPECT_EQ(::openpty(&console_, &console_slave_, console_name, nullptr, nullptr), 0)
      << "openpty: " << errno;
  ChildSetup setup =
      remote_visit(MOX_BINARY, board.host, board.module, line.program, console_name, line.port);
  setup.env.emplace_back("MOX_SEED", "1");
  setup.env.insert(setup.env.end(), env.begin(), env.end());
  child_ = launch(setup);
  // Closing the socket's program end here leaves the child the only holder, so the caller's end
  // reads end of file once the program drops it.
  if (line.hold_program_end) {
    held_program_end_ = line.program;
  } else {
    ::close(line.program);
  }
}

CallerSession::~CallerSession() {
  // Only pump sets exit_code, so a child pump never saw end is killed and reaped here.
  if (exit_code < 0) {  // a failed test must not leave the program behind
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
  for (const int fd : {caller_, held_program_end_, console_, console_slave_})
    if (fd >= 0) ::close(fd);
}

void CallerSession::caller_types(std::string_view keys) {
  ASSERT_EQ(::write(caller_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()))
      << "the caller's keys were not all sent: " << errno;
}

void CallerSession::sysop_types(std::string_view keys) {
  ASSERT_EQ(::write(console_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()))
      << "the sysop's keys were not all sent: " << errno;
}

void CallerSession::hang_up() {
  ::close(caller_);
  // With -1 the destructor skips this end, and pump's poll ignores it.
  caller_ = -1;
}

void CallerSession::send_signal(int sig) {
  ::kill(child_, sig);
}

void CallerSession::resize_console(int columns, int rows, bool signal) {
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(columns);
  size.ws_row = static_cast<unsigned short>(rows);
  EXPECT_EQ(::ioctl(console_, TIOCSWINSZ, &size), 0) << "TIOCSWINSZ: " << errno;
  if (signal) ::kill(child_, SIGWINCH);
}

bool CallerSession::pump(const std::function<bool()>& done, int limit_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  int quiet_rounds = 0;
  while (std::chrono::steady_clock::now() < until) {
    // done is asked only while the program runs; after exit, quiet rounds decide, so late output
    // is still read.
    if (exit_code < 0 && done()) return true;
    // poll passes over a negative descriptor: a caller who hung up, or a line
    // already closed, which would otherwise read as ready on every round.
    struct pollfd fds[2] = {{console_, POLLIN, 0}, {line_closed_at ? -1 : caller_, POLLIN, 0}};
    ::poll(fds, 2, 50);
    char buffer[4096];
    bool quiet = true;
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(console_, buffer, sizeof buffer);
      if (n > 0) console_seen.append(buffer, static_cast<std::size_t>(n));
      // A console read of zero or an error counts as quiet, so a closed console cannot hold the
      // loop.
      quiet = n <= 0;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = ::read(caller_, buffer, sizeof buffer);
      if (n > 0) {
        caller_seen.append(buffer, static_cast<std::size_t>(n));
        quiet = false;
      } else if (n == 0 || errno != EINTR) {
        line_closed_at = std::chrono::steady_clock::now();  // an end of file, or a terminal's EIO
      }
    }
    if (exit_code < 0) exit_code = poll_exit(child_);
    if (exit_code >= 0) {
      // Any data resets the count; four quiet rounds of up to 50 ms each end pumping with done's
      // answer.
      quiet_rounds = quiet ? quiet_rounds + 1 : 0;
      if (quiet_rounds >= 4) return done();
    }
  }
  return false;
}

}  // namespace mox::testing
