// The caller's end of a line for testing the serial drivers: a socket pair
// (the way a BBS hands over a connection) or a pseudo-terminal (a tty), with
// an opener that gives the driver the other end, as MOX_PORT<n> would.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "door/serial/line_choice.h"

namespace mox::testing {

class CallerLine {
 public:
  enum class Kind { kSocket, kTerminal };

  explicit CallerLine(Kind kind = Kind::kSocket) {
    if (kind == Kind::kSocket) {
      int pair[2];
      EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
      caller_ = pair[0];
      program_ = pair[1];
      line_name_ = "fd:" + std::to_string(program_);
    } else {
      char name[256] = {};
      EXPECT_EQ(::openpty(&caller_, &program_, name, nullptr, nullptr), 0);
      line_name_ = name;  // the driver opens the terminal by its path, as a device
    }
  }
  ~CallerLine() {
    if (caller_ >= 0) ::close(caller_);
    ::close(program_);
  }
  CallerLine(const CallerLine&) = delete;
  CallerLine& operator=(const CallerLine&) = delete;

  // Opens this line for every port, noting the ports asked for and the line
  // device last handed out.
  LineOpener opener() {
    return [this](int port, std::string* error) {
      ports_asked += std::to_string(port);
      std::unique_ptr<LineDevice> line = LineDevice::open(line_name_, error);
      opened = line.get();
      return line;
    };
  }
  static LineOpener no_line() {
    return [](int, std::string* error) {
      *error = "no such line";
      return std::unique_ptr<LineDevice>();
    };
  }

  void types(const std::string& bytes) {
    ASSERT_EQ(::write(caller_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything that arrives within `ms` of quiet.
  std::string reads(int ms = 100) {
    std::string seen;
    char buffer[4096];
    struct pollfd p {
      caller_, POLLIN, 0
    };
    while (::poll(&p, 1, ms) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(caller_, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
  }
  void hangs_up() {
    ::close(caller_);
    caller_ = -1;
  }
  // The tty settings the driver gave the program's end.
  struct termios program_mode() const {
    struct termios mode {};
    EXPECT_EQ(::tcgetattr(program_, &mode), 0);
    return mode;
  }
  int program_fd() const { return program_; }

  std::string ports_asked;
  LineDevice* opened = nullptr;

 private:
  int caller_ = -1;
  int program_ = -1;
  std::string line_name_;
};

// Calls `condition` until it holds, for at most a second.
template <typename Condition>
bool eventually(Condition condition) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  while (std::chrono::steady_clock::now() < until) {
    if (condition()) return true;
    ::usleep(1000);
  }
  return condition();
}

}  // namespace mox::testing
