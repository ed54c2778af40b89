// A contract bought on one node is carried out on another: the real program
// runs the caller who pays the Royal Assassin while the victim is in the
// castle on a second node, and the victim dies on the arrival of a later
// visit. The board's files are checked after each step.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "data/news.h"
#include "harness/launcher.h"
#include "harness/scratch_board.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::write_file;

// One run of the program in local mode, its keys fed through a pipe that
// stays open until the test closes it.
class RunningVisit {
 public:
  RunningVisit(const std::string& node, const std::string& host, const std::string& module) {
    int in_pipe[2], out_pipe[2];
    EXPECT_EQ(::pipe(in_pipe), 0);
    EXPECT_EQ(::pipe(out_pipe), 0);
    testing::ChildSetup setup;
    setup.argv = {MOX_BINARY, node, host, module};
    setup.env = {{"MOX_SEED", "1"}};  // draws that show no sign and find the assassin
    setup.fds = {{0, in_pipe[0]}, {1, out_pipe[1]}, {2, out_pipe[1]}};
    child_ = testing::launch(setup);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    keys_ = in_pipe[1];
    output_ = out_pipe[0];
  }
  ~RunningVisit() {
    if (keys_ >= 0) ::close(keys_);
    if (exit_code_ < 0) {  // a failed test must not leave the program behind
      ::kill(child_, SIGKILL);
      ::waitpid(child_, nullptr, 0);
    }
    ::close(output_);
  }

  void type(const std::string& keys) {
    EXPECT_EQ(::write(keys_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // Reads what the program draws until `words` shows on its console; false
  // if the program ends or falls silent for 10 seconds first.
  bool wait_for(const std::string& words) {
    while (testing::console_words(seen_).find(words) == std::string::npos) {
      if (!read_some(10000)) return false;
    }
    return true;
  }

  // Closes the keys and waits for the end of the run.
  int finish() {
    ::close(keys_);
    keys_ = -1;
    while (read_some(10000)) {
    }
    exit_code_ = testing::wait_exit(child_);
    return exit_code_;
  }

  const std::string& seen() const { return seen_; }

 private:
  bool read_some(int timeout_ms) {
    pollfd p{output_, POLLIN, 0};
    if (::poll(&p, 1, timeout_ms) <= 0) return false;
    char buffer[4096];
    const ssize_t n = ::read(output_, buffer, sizeof buffer);
    if (n <= 0) return false;
    seen_.append(buffer, static_cast<std::size_t>(n));
    return true;
  }

  pid_t child_ = -1;
  int keys_ = -1;
  int output_ = -1;
  int exit_code_ = -1;
  std::string seen_;
};

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

struct ContractVisitTest : ::testing::Test {
  ContractVisitTest() {
    PlayerRecord alice = testing::make_player("Alice");
    alice.gold = 2000000;
    testing::write_players(host + "player.dat", {alice, testing::make_player("Bob")});
  }
  PlayerRecord stored(std::size_t index) const {
    return testing::read_players(host + "player.dat").at(index);
  }
  VisitorRecord visitor(const std::string& name) const {
    for (const VisitorRecord& v : testing::read_visitors(module + "/mox.pd")) {
      if (v.name == name) return v;
    }
    ADD_FAILURE() << "no visitor " << name;
    return {};
  }
  bool no_locks_left() const {
    return !std::filesystem::exists(host + "player.daX") &&
           !std::filesystem::exists(module + "/mox.pX");
  }

  const testing::ScratchBoard board{MOX_SOURCE_DIR, {{"Alice"}, {"Bob"}}};
  const std::string& host = board.host;
  const std::string& module = board.module;
};

TEST_F(ContractVisitTest, AContractBoughtOnOneNodeKillsTheVictimOnALaterArrival) {
  // Bob is at the gate on node 2 while Alice visits on node 1.
  RunningVisit bob_at_gate("2", host, module);
  bob_at_gate.type("kk");  // the version pause, the intro
  ASSERT_TRUE(bob_at_gate.wait_for("Your command, Bob")) << bob_at_gate.seen();
  const VisitorRecord bob_before = visitor("Bob");
  EXPECT_TRUE(bob_before.assassin_message.empty());

  // Alice: into the castle, find the assassin, insult Bob with a message and
  // buy a contract on him with another, leave.
  RunningVisit alice("1", host, module);
  alice.type(
      "kkhapris"
      "iBob\ry"
      "yYou smell of `4goats\r"
      "kkkk"
      "aBob\ry"
      "yFarewell, `4Bob\rk"
      "k"
      "nrr");
  ASSERT_EQ(alice.finish(), 0) << testing::visible(alice.seen());
  const std::string alice_saw = testing::console_words(alice.seen());
  EXPECT_THAT(alice_saw,
              testing::HasSubstr("The assassin jots the message down by the name in his log."))
      << alice_saw;
  EXPECT_EQ(visitor("Bob").assassin_message, "Farewell, `4Bob");
  EXPECT_TRUE(no_locks_left());

  const PlayerRecord bob_insulted = stored(1);
  EXPECT_EQ(bob_insulted.charm, 9);
  // Alice paid both prices (level 3, with the visit's price mood M):
  // 12000 + M and 1500000 + 100 M.
  const int32_t paid = 2000000 - stored(0).gold;
  EXPECT_EQ((paid - 1512000) % 101, 0) << paid;
  const int32_t mood = (paid - 1512000) / 101;
  EXPECT_GE(mood, -99);
  EXPECT_LE(mood, 100);
  EXPECT_EQ(stored(0).forest_fights, 9);
  EXPECT_EQ(read_file(host + "mail1.dat"), mail_message_lines("Alice", "You smell of `4goats"));
  const std::vector<std::string> news = lines_of(read_file(host + "lognow.txt"));
  ASSERT_EQ(news.size(), 2u);
  const std::vector<std::string> templates = lines_of(read_file(module + "/mox.ins"));
  bool an_insult = false;
  for (std::size_t i = 1; i < templates.size(); ++i) {
    std::string line = templates[i];
    line.replace(line.find('*'), 1, "Bob");
    an_insult |= "`.  " + line == news[0];
  }
  EXPECT_TRUE(an_insult) << news[0];

  // Bob leaves by the gate; his save keeps the contract placed meanwhile.
  bob_at_gate.type("r");
  ASSERT_EQ(bob_at_gate.finish(), 0);
  EXPECT_EQ(visitor("Bob").assassin_message, "Farewell, `4Bob");
  EXPECT_TRUE(no_locks_left());

  // Bob comes back: the contract is carried out on arrival.
  RunningVisit bob_again("2", host, module);
  bob_again.type("kkkkkkkk");
  ASSERT_EQ(bob_again.finish(), 0);
  const std::string bob_saw = testing::console_words(bob_again.seen());
  EXPECT_THAT(bob_saw, testing::HasSubstr("I have been bid to tell you the following"));
  EXPECT_THAT(bob_saw, testing::HasSubstr("Farewell, Bob")) << bob_saw;
  EXPECT_THAT(bob_saw, testing::HasSubstr("Those are the last words you hear."));

  const PlayerRecord bob_dead = stored(1);
  EXPECT_EQ(bob_dead.dead, 5);
  EXPECT_EQ(bob_dead.hit_points, -1);
  EXPECT_TRUE(visitor("Bob").assassin_message.empty());
  EXPECT_EQ(read_file(host + "lognow.txt").substr(news_item_lines(Text(news[0].substr(4))).size()),
            news_item_lines("Bob`4 died in a freak accident 2-day."));
  EXPECT_EQ(lines_of(read_file(host + "info.2")).at(4), "0");  // dead: no time left
  EXPECT_EQ(read_file(host + "mail1.dat"), mail_message_lines("Alice", "You smell of `4goats"));
  EXPECT_TRUE(no_locks_left());
}

}  // namespace
}  // namespace mox
