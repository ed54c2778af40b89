// The real program killed with SIGKILL before each change it makes to
// player.dat, mox.pd and its change notes in turn (tools/test_helpers/kill_at_write.cc),
// in the three changes that move money or lives between the two files: a
// visit's save after a deposit at the treasury, a contract bought, and a
// contract carried out. After each kill another node's visit runs, as the
// next caller on the board would, and the files must hold the change whole
// or not at all.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "e2e/local_board.h"

namespace mox {
namespace {

using testing::CutAt;
using testing::kKilled;
using testing::kRichGold;
using CrashBoard = testing::LocalBoard;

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
    const int code = board.visit(node, keys, CutAt{.at = kill_at});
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
    return (gold == kRichGold && treasury == 0) || (gold == kRichGold - 50000 && treasury == 50000);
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
    const int32_t paid = kRichGold - board.player(0).gold;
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
