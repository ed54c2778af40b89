// The far end of a socket pair standing in for a caller's connection: the
// test writes as the caller would and reads what the program sent.
#pragma once

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/line_device.h"

namespace mox::testing {

class SocketPeer {
 public:
  SocketPeer() {
    int pair[2];
    EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    peer_ = pair[0];
    program_ = pair[1];
  }
  ~SocketPeer() {
    if (peer_ >= 0) ::close(peer_);
    ::close(program_);
  }
  SocketPeer(const SocketPeer&) = delete;
  SocketPeer& operator=(const SocketPeer&) = delete;

  // The program's end as the line "fd:K".
  std::unique_ptr<LineDevice> program_line() {
    std::string error;
    auto line = LineDevice::open("fd:" + std::to_string(program_), &error);
    EXPECT_TRUE(line) << error;
    return line;
  }
  void sends(const std::string& bytes) {
    ASSERT_EQ(::write(peer_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Everything the program has sent so far.
  std::string receives() {
    std::string seen;
    char buffer[4096];
    struct pollfd p {
      peer_, POLLIN, 0
    };
    while (::poll(&p, 1, 0) > 0 && (p.revents & POLLIN)) {
      const ssize_t n = ::read(peer_, buffer, sizeof buffer);
      if (n <= 0) break;
      seen.append(buffer, static_cast<std::size_t>(n));
    }
    return seen;
  }
  void hangs_up() {
    ::close(peer_);
    peer_ = -1;
  }

 private:
  int peer_ = -1;
  int program_ = -1;
};

// All the line has to give now, read through a small buffer so that reads
// end in the middle of things.
inline std::string read_all(LineDevice& line, int chunk = 3) {
  std::string out;
  uint8_t buffer[64];
  for (;;) {
    const int n = line.read_available(buffer, chunk);
    if (n <= 0) return out;
    out.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
  }
}

}  // namespace mox::testing
