// A node stopped (SIGSTOP) for 10 seconds while it holds player.dat's lock,
// between reading a victim's record and writing it back, while another node
// waits for the lock to do the same deed to the same victim: the stopped node
// keeps its lock, and once it goes on both deeds land, each paid once.
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <future>
#include <string>

#include "e2e/local_board.h"

namespace mox {
namespace {

// Into the shadows, where the assassin is found, to disfigure Cara, and out.
const std::string kDisfigureCara =
    "kkhapris"
    "dCara\ry"
    "kkkk"
    "nrr";

// Starts the visit with its keys typed ahead, its output thrown away.
pid_t start_visit(testing::ChildSetup setup, const std::string& keys) {
  int keys_pipe[2];
  EXPECT_EQ(::pipe(keys_pipe), 0);
  EXPECT_EQ(::write(keys_pipe[1], keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  ::close(keys_pipe[1]);
  setup.fds = {{0, keys_pipe[0]}, {1, testing::kNullDevice}, {2, testing::kNullDevice}};
  const pid_t child = testing::launch(setup);
  ::close(keys_pipe[0]);
  return child;
}

TEST(StoppedHolderTest, AStoppedHolderKeepsItsLockAndNoDeedIsLost) {
  testing::LocalBoard board;
  const int16_t charm = board.player(2).charm;
  ASSERT_GE(charm, 10);

  // Alice stops at her first write to player.dat: the deed's, under its lock.
  const pid_t alice_pid = start_visit(
      board.visit_setup(1, {.at = 1, .files = "player.dat", .signal = "STOP"}), kDisfigureCara);
  int status = 0;
  ASSERT_EQ(::waitpid(alice_pid, &status, WUNTRACED), alice_pid);
  ASSERT_TRUE(WIFSTOPPED(status));

  // Bob waits for the lock well past the stale time.
  board.skip_sleeps = false;
  auto bob = std::async(std::launch::async, [&] { return board.visit(2, kDisfigureCara); });
  EXPECT_EQ(bob.wait_for(std::chrono::seconds(10)), std::future_status::timeout);
  ASSERT_EQ(board.player(2).charm, charm);  // nothing written meanwhile

  ::kill(alice_pid, SIGCONT);
  EXPECT_EQ(testing::wait_exit(alice_pid), 0);
  EXPECT_EQ(bob.get(), 0);
  EXPECT_EQ(board.player(2).charm, charm - 10);
  EXPECT_LT(board.player(0).gold, testing::kRichGold);
  EXPECT_LT(board.player(1).gold, testing::kRichGold);
}

}  // namespace
}  // namespace mox
