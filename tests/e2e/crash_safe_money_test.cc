// The real program killed with SIGKILL before each change it makes to
// player.dat, mox.pd and its change notes in turn (tools/kill_at_write.cc),
// in the three changes that move money or lives between the two files: a
// visit's save after a deposit at the treasury, a contract bought, and a
// contract carried out. After each kill another node's visit runs, as the
// next caller on the board would, and the files must hold the change whole
// or not at all.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "support/launcher.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::write_file;

constexpr int kKilled = 128 + 9;
constexpr int32_t kAliceGold = 2000000;

// A board of three players, each with a local node of his own: Alice (node
// 1, rich), Bob (node 2) and Cara (node 3).
struct CrashBoard {
  CrashBoard() {
    std::filesystem::create_directories(host);
    std::filesystem::create_directories(module);
    for (const auto& entry : std::filesystem::directory_iterator(MOX_SOURCE_DIR "/module"))
      std::filesystem::copy_file(entry.path(), module + "/" + entry.path().filename().string());
    PlayerRecord alice = testing::make_player("Alice");
    alice.gold = kAliceGold;
    testing::write_players(host + "player.dat",
                           {alice, testing::make_player("Bob"), testing::make_player("Cara")});
    write_file(host + "lognow.txt", "");
    int node = 0;
    for (const char* name : {"Alice", "Bob", "Cara"}) {
      const std::string n = std::to_string(++node);
      write_file(host + "node" + n + ".dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\nSTATUS ON\r\n");
      write_file(host + "info." + n, std::string("x\r\n0\r\nx\r\nx\r\n30\r\n") + name + "\r\n" +
                                         name + "\r\n\r\n0\r\n0\r\n0\r\n");
    }
  }

  // One visit in local mode, all its keys typed ahead; killed just before its
  // `kill_at`-th change when that is above 0. Answers the exit code.
  int visit(int node, const std::string& keys, int kill_at = 0) const {
    testing::ChildSetup setup;
    setup.argv = {MOX_BINARY, std::to_string(node), host, module};
    // The draws that find the assassin; the "<MORE>" animation's sleeps
    // skipped, as they change no file.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setup.env = {{"MOX_SEED", "1"},
                 {"LD_PRELOAD", MOX_SKIP_SLEEP_LIBRARY},
                 // The sanitizers' runtime would refuse libraries loaded before it.
                 {"ASAN_OPTIONS", std::string(asan ? asan : "") + ":verify_asan_link_order=0"}};
    if (kill_at > 0) {
      setup.env[1].second += std::string(":") + MOX_KILL_AT_WRITE_LIBRARY;
      setup.env.insert(setup.env.end(), {{"MOX_KILL_AT_WRITE", std::to_string(kill_at)},
                                         {"MOX_KILL_FILES", "player.dat,mox.pd,mox.intent"}});
    }
    const testing::Finished run = testing::run_to_end(setup, keys);
    // A killed node leaves its locks; the next node would break them after
    // 3 s, which the lock tests show. They go here so each round is quick.
    if (run.exit_code == kKilled) {
      std::filesystem::remove(host + "player.daX");
      std::filesystem::remove(module + "/mox.pX");
    }
    return run.exit_code;
  }

  PlayerRecord player(std::size_t index) const {
    return testing::read_players(host + "player.dat").at(index);
  }
  // An empty record when mox.pd has none of that name.
  VisitorRecord visitor(const std::string& name) const {
    if (std::filesystem::exists(module + "/mox.pd")) {
      for (const VisitorRecord& v : testing::read_visitors(module + "/mox.pd"))
        if (v.name == name) return v;
    }
    return {};
  }
  bool notes_left() const {
    for (const auto& entry : std::filesystem::directory_iterator(module))
      if (entry.path().filename().string().starts_with("mox.intent")) return true;
    return false;
  }

  testing::TempDir root;
  std::string host = root.path() + "/host/";
  std::string module = root.path() + "/module";
};

const std::string kLeaveAtOnce = "kkr";
const std::string kDeposit50000 = "kkhaitd50000\rkrrrr";
// Into the shadows of the inner castle, where the assassin is found, and a
// contract on Bob with a message.
const std::string kContractOnBob =
    "kkhapris"
    "aBob\ry"
    "yFarewell\rk"
    "knrr";
const std::string kArriveAndDie = "kkkkkkkk";

// Kills the visit on `node` at its first change, then its second, and so on
// until a visit ends by itself. Each round starts from a new board made by
// `setup`; after the kill Cara visits (node 3), and `whole` must hold of the
// board. Answers how many kills left the files torn before Cara's visit
// mended them (`whole` false), to show the kills fell between the writes.
int kill_at_each_change(int node, const std::string& keys,
                        const std::function<void(const CrashBoard&)>& setup,
                        const std::function<bool(const CrashBoard&)>& whole) {
  int torn = 0;
  for (int kill_at = 1;; ++kill_at) {
    SCOPED_TRACE("killed at change " + std::to_string(kill_at));
    const CrashBoard board;
    setup(board);
    const int code = board.visit(node, keys, kill_at);
    if (code == 0) {
      EXPECT_TRUE(whole(board));
      return torn;
    }
    EXPECT_EQ(code, kKilled);
    if (!whole(board)) ++torn;
    EXPECT_EQ(board.visit(3, kLeaveAtOnce), 0);
    EXPECT_TRUE(whole(board));
    EXPECT_FALSE(board.notes_left());
    if (kill_at > 40 || ::testing::Test::HasFailure()) {
      ADD_FAILURE() << "the visit never ended by itself";
      return torn;
    }
  }
}

TEST(CrashSafeMoneyTest, ADepositIsSavedWholeOrNotAtAllWhereverTheVisitIsKilled) {
  const auto whole = [](const CrashBoard& board) {
    const int32_t gold = board.player(0).gold;
    const int32_t treasury = board.visitor("Alice").treasury;
    return (gold == kAliceGold && treasury == 0) ||
           (gold == kAliceGold - 50000 && treasury == 50000);
  };
  EXPECT_GT(kill_at_each_change(
                1, kDeposit50000, [](const CrashBoard&) {}, whole),
            0);
}

TEST(CrashSafeMoneyTest, AContractIsStoredAndPaidOrNeither) {
  const auto setup = [](const CrashBoard& board) {
    ASSERT_EQ(board.visit(2, kLeaveAtOnce), 0);  // Bob has been to the castle
  };
  const auto whole = [](const CrashBoard& board) {
    const int32_t paid = kAliceGold - board.player(0).gold;
    const Text contract = board.visitor("Bob").assassin_message;
    if (paid == 0) return contract.empty();
    // Level 3: 1,500,000 and 100 for each point of the visit's price mood.
    const bool a_price = paid >= 1500000 - 9900 && paid <= 1500000 + 10000 && paid % 100 == 0;
    return a_price && contract == "Farewell";
  };
  EXPECT_GT(kill_at_each_change(1, kContractOnBob, setup, whole), 0);
}

TEST(CrashSafeMoneyTest, AContractIsCarriedOutWithTheVictimDeadOrNotAtAll) {
  const auto setup = [](const CrashBoard& board) {
    ASSERT_EQ(board.visit(2, kLeaveAtOnce), 0);
    ASSERT_EQ(board.visit(1, kContractOnBob), 0);
    ASSERT_EQ(board.visitor("Bob").assassin_message, "Farewell");
  };
  const auto whole = [](const CrashBoard& board) {
    const bool dead = board.player(1).dead == PlayerRecord::kDead;
    const Text contract = board.visitor("Bob").assassin_message;
    return dead ? contract.empty() : contract == "Farewell";
  };
  EXPECT_GT(kill_at_each_change(2, kArriveAndDie, setup, whole), 0);
}

}  // namespace
}  // namespace mox
