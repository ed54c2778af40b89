// The caller's line when the caller stops reading: a write that makes no
// progress asks its patience and gives the line up, on a socket, a pipe and a
// pseudo-terminal, while the descriptor the BBS handed over keeps its mode.
#include "platform/line_device.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

namespace mox {
namespace {

struct QuickPatience : SendPatience {
  bool give_up(int64_t stalled_ms) override {
    ++asked;
    longest = std::max(longest, stalled_ms);
    return stalled_ms >= 300;
  }
  int asked = 0;
  int64_t longest = 0;
};

struct Ends {
  std::string name;  // as MOX_PORT<n> names the line
  int reader = -1;   // the caller's end, which the test reads or not
  int handed = -1;   // the program's end as the BBS handed it over
};

Ends socket_ends() {
  int fds[2];
  EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, fds), 0);
  return {"fd:" + std::to_string(fds[1]), fds[0], fds[1]};
}
Ends pipe_ends() {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  return {"fd:" + std::to_string(fds[1]), fds[0], fds[1]};
}
Ends terminal_ends() {
  int master = -1, slave = -1;
  char name[64] = {};
  EXPECT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
  ::close(slave);
  return {name, master, -1};
}

TEST(LineDeviceTest, ACallerWhoStopsReadingIsGivenUp) {
  for (Ends (*make)() : {socket_ends, pipe_ends, terminal_ends}) {
    Ends ends = make();
    SCOPED_TRACE(ends.name);
    std::string error;
    auto line = LineDevice::open(ends.name, &error);
    ASSERT_TRUE(line) << error;
    QuickPatience patience;
    line->set_send_patience(&patience);
    const auto began = std::chrono::steady_clock::now();
    EXPECT_FALSE(line->write_all(std::string(8 << 20, 'x')));
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
    EXPECT_GE(patience.longest, 300);
    EXPECT_FALSE(line->carrier());
    if (ends.handed >= 0) {
      EXPECT_EQ(::fcntl(ends.handed, F_GETFL) & O_NONBLOCK, 0);
      ::close(ends.handed);
    }
    line.reset();
    ::close(ends.reader);
  }
}

// A caller who reads slowly, but reads, keeps the line.
TEST(LineDeviceTest, ASlowReaderKeepsTheLine) {
  Ends ends = socket_ends();
  auto line = LineDevice::open(ends.name, nullptr);
  ASSERT_TRUE(line);
  QuickPatience patience;
  line->set_send_patience(&patience);
  const std::size_t size = 4 << 20;
  std::thread reader([&] {
    std::string buffer(64 << 10, '\0');
    std::size_t got = 0;
    while (got < size) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      const ssize_t n = ::read(ends.reader, buffer.data(), buffer.size());
      if (n <= 0) break;
      got += static_cast<std::size_t>(n);
    }
  });
  EXPECT_TRUE(line->write_all(std::string(size, 'x')));
  reader.join();
  EXPECT_TRUE(line->carrier());
  line.reset();
  ::close(ends.handed);
  ::close(ends.reader);
}

}  // namespace
}  // namespace mox
