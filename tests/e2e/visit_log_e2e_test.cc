// The real program's visit log (MOX_LOG): the lines of a visit the caller
// leaves, of a caller who hangs up, and of a visit a missing file stops.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <utility>

#include "e2e/caller_session.h"
#include "support/matchers.h"

namespace mox {
namespace {

using testing::Board;
using testing::CallerSession;
using testing::HasSubstr;

struct VisitLogRun : ::testing::Test {
  // Plays `keys` on a socket; once `hang_up_after` is seen the caller hangs
  // up, or the program gets `signal` when one is given.
  std::string play(const std::string& keys, const std::string& hang_up_after = "", int signal = 0) {
    CallerSession session(board, testing::socket_line(), {{"MOX_LOG", log_path}});
    session.caller_types(keys);
    if (!hang_up_after.empty()) {
      EXPECT_TRUE(session.pump([&] { return session.caller_saw(hang_up_after); }));
      if (signal != 0) {
        session.send_signal(signal);
      } else {
        session.hang_up();
      }
    }
    EXPECT_TRUE(session.pump([&] { return session.exit_code >= 0; }));
    exit_code = session.exit_code;
    return session.caller_seen;
  }
  std::vector<std::string> log_lines() {
    std::vector<std::string> lines;
    std::string all = testing::read_file(log_path);
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
         start = end + 1)
      lines.push_back(all.substr(start, end - start));
    return lines;
  }

  Board board;
  std::string log_path = board.root.path() + "/visits.log";
  int exit_code = -1;
};

TEST_F(VisitLogRun, AVisitTheCallerLeaves) {
  const std::string seen = play("kkhaprisnrr");
  EXPECT_EQ(exit_code, 0);
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 2u) << testing::read_file(log_path);
  EXPECT_THAT(lines[0], HasSubstr(" node 1 start: caller Alice, port 1 (fd:3), driver FOSSIL, "
                                  "charset cp437"));
  EXPECT_THAT(lines[1], HasSubstr(" node 1 end: left, 0 minutes used"));
  EXPECT_THAT(seen, testing::Not(HasSubstr("start:")));  // never on the caller's line
}

TEST_F(VisitLogRun, EachOrderlyEndIsLoggedWithItsReason) {
  const std::string info = testing::read_file(board.host + "info.1");
  const auto changed = [&](const std::string& from, const std::string& to) {
    std::string text = info;
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
      text.replace(at, from.size(), to);
    return text;
  };
  const struct {
    const char* reason;
    const char* keys;
    std::function<void()> arrange;
  } cases[] = {
      {"dead", "k",
       [&] {
         PlayerRecord dead = testing::make_player("Alice");
         dead.dead = PlayerRecord::kDead;
         testing::write_players(board.host + "player.dat", {dead, testing::make_player("Bob")});
       }},
      {"not in the player file", "",
       [&] { testing::write_file(board.host + "info.1", changed("Alice", "Zelda")); }},
      {"time up", "kkh",
       [&] { testing::write_file(board.host + "info.1", changed("\r\n30\r\n", "\r\n0\r\n")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    std::filesystem::remove(log_path);
    testing::write_file(board.host + "info.1", info);
    testing::write_players(board.host + "player.dat",
                           {testing::make_player("Alice"), testing::make_player("Bob")});
    c.arrange();
    play(c.keys);
    EXPECT_EQ(exit_code, 0);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u) << testing::read_file(log_path);
    EXPECT_THAT(lines[1], HasSubstr(std::string(" node 1 end: ") + c.reason + ", "));
  }
}

TEST_F(VisitLogRun, ACallerWhoHangsUp) {
  play("kkhap", "Market");
  EXPECT_EQ(exit_code, 0);
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 2u) << testing::read_file(log_path);
  EXPECT_THAT(lines[1], HasSubstr(" node 1 end: carrier lost, 0 minutes used"));
}

TEST_F(VisitLogRun, AVisitEndedByASignal) {
  // A SIGPIPE stands for the program's own write finding the line gone.
  for (const auto& [sig, ending] :
       {std::pair{SIGTERM, "signal SIGTERM"}, std::pair{SIGPIPE, "carrier lost"}}) {
    SCOPED_TRACE(ending);
    std::filesystem::remove(log_path);
    play("kkhap", "Market", sig);
    EXPECT_EQ(exit_code, 0);
    const auto lines = log_lines();
    ASSERT_EQ(lines.size(), 2u) << testing::read_file(log_path);
    EXPECT_THAT(lines[1], HasSubstr(std::string(" node 1 end: ") + ending + ", 0 minutes used"));
  }
}

// The terminal is being asked (MOX_CHARSET1=auto, and it never answers)
// when the signal comes: the wait for the answer ends at once, not after
// its half second, and the run ends as any signal ends it.
TEST_F(VisitLogRun, ASignalWhileTheTerminalIsAsked) {
  CallerSession session(board, testing::socket_line(),
                        {{"MOX_CHARSET1", "auto"}, {"MOX_LOG", log_path}});
  ASSERT_TRUE(session.pump([&] { return session.caller_saw("\x1b[6n"); }));
  session.send_signal(SIGTERM);
  const auto signalled = std::chrono::steady_clock::now();
  EXPECT_TRUE(session.pump([&] { return session.exit_code >= 0; }));
  EXPECT_EQ(session.exit_code, 0);
  // The program's end closes the caller's connection.
  EXPECT_TRUE(session.line_closed_at.has_value()) << "the caller's line was left open";
  if (session.line_closed_at) {
    EXPECT_LT(*session.line_closed_at - signalled, std::chrono::milliseconds(250));
  }
  EXPECT_THAT(testing::console_words(session.console_seen),
              HasSubstr("Ended by signal SIGTERM, returning to BBS."));
  const auto lines = log_lines();
  ASSERT_FALSE(lines.empty());
  EXPECT_THAT(lines.back(), HasSubstr(" node 1 end: signal SIGTERM, 0 minutes used"));
}

TEST_F(VisitLogRun, AVisitAMissingFileStops) {
  std::filesystem::remove(board.host + "player.dat");
  play("k");
  EXPECT_EQ(exit_code, 2);
  const auto lines = log_lines();
  ASSERT_EQ(lines.size(), 3u) << testing::read_file(log_path);
  EXPECT_THAT(lines[1], HasSubstr(" node 1 failed: open " + board.host + "player.dat: "));
  EXPECT_THAT(lines[2], HasSubstr(" node 1 end: run-time error 2, 0 minutes used"));
}

}  // namespace
}  // namespace mox
