// A caller with a real telnet client on a terminal, connected over TCP to a
// listener that hands the accepted socket to the program as a board does
// (MOX_PORT1=telnet:fd:3): the client is talked into sending each key as it
// is typed, and a visit with an amount typed and Enter pressed runs through.
// With MOX_CHARSET1=auto the terminal behind the client (the test, as a
// UTF-8 terminal) is asked first, and its answer travels back through the
// client to the door, never to the game.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <sstream>

#include "e2e/caller_session.h"
#include "harness/launcher.h"
#include "support/matchers.h"
#include "support/terminal_model.h"

namespace mox {
namespace {

using testing::Board;
using testing::CallerSession;

// The telnet client on this machine, found on PATH.
std::string telnet_client() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    const std::string candidate = dir + "/telnet";
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

class Listener {
 public:
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd_, 1), 0);
    socklen_t length = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
  }
  ~Listener() { ::close(fd_); }
  int port() const { return port_; }
  // The next connection, or -1 when none comes within five seconds.
  int accept_one() {
    struct pollfd p {
      fd_, POLLIN, 0
    };
    if (::poll(&p, 1, 5000) <= 0) return -1;
    return ::accept(fd_, nullptr, nullptr);
  }

 private:
  int fd_ = -1;
  int port_ = 0;
};

struct TelnetVisitTest : ::testing::TestWithParam<const char*> {};

TEST_P(TelnetVisitTest, ARealTelnetClientPlaysAVisit) {
  const std::string charset = GetParam();
  const std::string client = telnet_client();
  ASSERT_FALSE(client.empty())
      << "no telnet client (Debian: inetutils-telnet); .ci/run installs it";
  Board board;
  Listener listener;
  int terminal = -1, client_side = -1;
  ASSERT_EQ(::openpty(&terminal, &client_side, nullptr, nullptr, nullptr), 0);
  testing::ChildSetup telnet;
  telnet.argv = {client, "127.0.0.1", std::to_string(listener.port())};
  telnet.fds = {{0, client_side}, {1, client_side}, {2, client_side}};
  telnet.new_session = true;
  const pid_t telnet_pid = testing::launch(telnet);
  ::close(client_side);
  const int connection = listener.accept_one();
  ASSERT_GE(connection, 0) << "the telnet client did not connect";

  std::string screen;
  const std::string keys = "kkhapyd100\rkrrr";
  {
    CallerSession::Environment env;
    if (!charset.empty()) env.emplace_back("MOX_CHARSET1", charset);
    // The caller's end is the terminal the client runs on.
    CallerSession session(board, {.caller = terminal, .program = connection, .port = "telnet:fd:3"},
                          env);
    const std::string& seen = session.caller_seen;
    if (charset == "auto") {
      ASSERT_TRUE(session.pump([&] { return session.caller_saw("\x1b[6n"); })) << seen;
      testing::TerminalModel utf8_terminal(80, 25);
      utf8_terminal.feed(seen);
      ASSERT_EQ(utf8_terminal.replies, "\x1b[" + std::to_string(utf8_terminal.row) + ";2R");
      ASSERT_NO_FATAL_FAILURE(session.caller_types(utf8_terminal.replies));
    }
    ASSERT_TRUE(session.pump([&] { return session.caller_saw("E\x1b[0;32m>"); })) << seen;
    // Keys without Enter reach the game only if the client sends each as it is
    // typed. Version pause, intro, hail the guard, enter, market, bank,
    // deposit 100 with Enter, the teller's pause, leave bank, market, courtyard.
    ASSERT_NO_FATAL_FAILURE(session.caller_types(keys));
    ASSERT_TRUE(session.pump([&] { return session.exit_code >= 0; })) << seen;
    EXPECT_EQ(session.exit_code, 0);
    EXPECT_THAT(testing::console_words(session.console_seen),
                testing::HasSubstr("Caller on port 1 (telnet:fd:3), driver FOSSIL, charset " +
                                   std::string(charset.empty() ? "cp437" : "auto: utf8")));
    screen = seen;
  }
  // The client did not echo the terminal's answer.
  EXPECT_EQ(screen.find(";2R"), std::string::npos) << testing::visible(screen);
  EXPECT_THAT(screen, testing::HasSubstr("Gravenholt version: 18:51...8-05-95...v2.52"));
  EXPECT_THAT(screen, testing::HasSubstr("Ye Olde Bank")) << testing::visible(screen);
  // The amount was echoed once, by the door: the client left the echo to it.
  EXPECT_THAT(screen, testing::HasSubstr(": \x1b[0;32m100")) << testing::visible(screen);
  EXPECT_EQ(screen.find("100100"), std::string::npos);
  EXPECT_EQ(screen.find(keys), std::string::npos) << "the client echoed the keys itself";
  const auto players = testing::read_players(board.host + "player.dat");
  EXPECT_EQ(players[0].gold, 900);
  EXPECT_EQ(players[0].bank, 5100);
  ::kill(telnet_pid, SIGTERM);
  testing::wait_exit(telnet_pid);
}

INSTANTIATE_TEST_SUITE_P(EachCharset, TelnetVisitTest, ::testing::Values("", "auto"),
                         [](const auto& charset) {
                           return std::string(*charset.param ? "Auto" : "Cp437");
                         });

}  // namespace
}  // namespace mox
