#include "platform/lock_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

#include "base/ending.h"
#include "harness/files.h"
#include "platform/files.h"
#include "platform/lock_keeper.h"
#include "platform/lock_token.h"
#include "support/fakes.h"

namespace mox {
namespace {

using testing::read_file;
using testing::write_file;

struct FileLockTokenTest : ::testing::Test {
  testing::TempDir dir;
  std::string data = dir.path() + "/player.dat";
  std::string lock = dir.path() + "/player.daX";
  testing::FakeClock clock;
};

TEST_F(FileLockTokenTest, TheLockHoldsItsHoldersTokenUntilItIsLetGo) {
  std::optional<FileLock> first(std::in_place, data, clock);
  const std::string token = read_file(lock);
  EXPECT_EQ(token, first->token() + " 00000000\n");
  EXPECT_TRUE(token.starts_with("mox ")) << token;
  EXPECT_NE(token.find(" " + std::to_string(::getpid()) + " "), std::string::npos) << token;
  first.reset();
  EXPECT_FALSE(file_exists(lock));

  // Two holders in turn write tokens of their own.
  FileLock second(data, clock);
  EXPECT_NE(read_file(lock), token);
}

// A holder that stalled past the stale time finds its lock broken and taken
// by another node: letting go must not delete the other node's lock.
TEST_F(FileLockTokenTest, ALockThatIsNoLongerOursIsLeftToItsHolder) {
  std::optional<FileLock> stalled(std::in_place, data, clock);
  ::unlink(lock.c_str());
  write_file(lock, "mox other-host 77 0123456789abcdef\n");
  stalled.reset();
  ASSERT_TRUE(file_exists(lock));
  EXPECT_EQ(read_file(lock), "mox other-host 77 0123456789abcdef\n");
}

TEST_F(FileLockTokenTest, AStaleLockIsBrokenAndNothingIsLeftBeside) {
  write_file(lock, "mox gone-host 12 00000000deadbeef\n");
  {
    FileLock taken(data, clock);
    EXPECT_GE(clock.slept_ms, kStaleLockMs);
    EXPECT_TRUE(read_file(lock).starts_with(taken.token()));
  }
  // The broken lock was moved aside and deleted: the folder holds the data
  // file's neighbours only.
  EXPECT_FALSE(file_exists(lock));
  std::string left;
  if (DIR* folder = ::opendir(dir.path().c_str())) {
    while (const dirent* entry = ::readdir(folder))
      if (entry->d_name[0] != '.') left += std::string(entry->d_name) + " ";
    ::closedir(folder);
  }
  EXPECT_EQ(left, "");
}

std::string names_in(const std::string& dir) {
  std::string names;
  if (DIR* folder = ::opendir(dir.c_str())) {
    while (const dirent* entry = ::readdir(folder))
      if (entry->d_name[0] != '.') names += std::string(entry->d_name) + " ";
    ::closedir(folder);
  }
  return names;
}

// Whatever stands at a lock's name is waited on as a held lock for the stale
// time, never followed, opened into a block or spun on, and then broken with
// nothing left behind.
TEST_F(FileLockTokenTest, OddThingsAtTheLocksNameAreWaitedOnThenBroken) {
  const std::string target = dir.path() + "/elsewhere";
  const struct {
    const char* name;
    std::function<void()> plant;
  } cases[] = {
      {"a dangling link", [&] { ASSERT_EQ(::symlink("/nowhere/at/all", lock.c_str()), 0); }},
      {"a link to a file",
       [&] {
         write_file(target, "kept\n");
         ASSERT_EQ(::symlink(target.c_str(), lock.c_str()), 0);
       }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(lock.c_str(), 0600), 0); }},
      {"an empty folder", [&] { ASSERT_EQ(::mkdir(lock.c_str(), 0755), 0); }},
  };
  ::alarm(30);  // a lock wait that spins or blocks ends the test here
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.plant();
    const int64_t slept_before = clock.slept_ms;
    {
      FileLock taken(data, clock);
      EXPECT_GE(clock.slept_ms - slept_before, kStaleLockMs);
      EXPECT_TRUE(read_file(lock).starts_with(taken.token()));
    }
    EXPECT_EQ(names_in(dir.path()), file_exists(target) ? "elsewhere " : "");
    if (file_exists(target)) {
      EXPECT_EQ(read_file(target), "kept\n");
    }
    ::unlink(target.c_str());
  }
  ::alarm(0);
}

// Another user's lock that this node may not read is judged by its file
// alone. Root reads every file, so the waiter here is a node running as
// nobody.
TEST_F(FileLockTokenTest, ALockThatCannotBeReadIsWaitedOnThenBroken) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to play another user";
  ASSERT_EQ(::chmod(dir.path().c_str(), 0777), 0);
  write_file(lock, "mox other-host 77 0123456789abcdef\n");
  ASSERT_EQ(::chmod(lock.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(20);  // a wait that spins for good ends here
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(2);
    int result = 4;
    try {
      testing::FakeClock own_clock;
      FileLock taken(data, own_clock);
      result =
          own_clock.slept_ms >= kStaleLockMs && read_file(lock).starts_with(taken.token()) ? 0 : 3;
    } catch (...) {
    }
    ::_exit(result);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(names_in(dir.path()), "");
}

// A stale lock that cannot be taken away (a folder with something in it) is
// reported as Runtime error 5 with the lock's name, and left where it was.
TEST_F(FileLockTokenTest, AStaleLockThatCannotBeRemovedIsReported) {
  ASSERT_EQ(::mkdir(lock.c_str(), 0755), 0);
  write_file(lock + "/inside", "x");
  try {
    FileLock taken(data, clock);
    ADD_FAILURE() << "the lock was taken";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), error_code::kAccessDenied);
    EXPECT_NE(std::string(error.what()).find("player.daX"), std::string::npos) << error.what();
  }
  EXPECT_EQ(names_in(dir.path()), "player.daX ");
  EXPECT_TRUE(file_exists(lock + "/inside"));
}

// A holder on this machine that still runs (stopped, swapped out, slow) keeps
// its lock however long; once its process is gone, a lock unchanged for the
// stale time is broken. The holder here is a stopped child process.
TEST_F(FileLockTokenTest, ALiveHolderOnThisMachineKeepsItsLock) {
  const pid_t holder = ::fork();
  if (holder == 0) {
    testing::FakeClock own_clock;
    FileLock held(data, own_clock);
    ::raise(SIGSTOP);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(holder, &status, WUNTRACED), holder);
  ASSERT_TRUE(WIFSTOPPED(status));
  ASSERT_TRUE(holder_lives_here(read_file(lock)));

  // The waiter's clock: after a minute of waiting the holder is killed.
  struct KillingClock : testing::FakeClock {
    pid_t holder;
    void sleep_ms(int ms) override {
      FakeClock::sleep_ms(ms);
      if (slept_ms >= 60'000 && holder > 0) {
        ::kill(holder, SIGKILL);
        ::waitpid(holder, nullptr, 0);
        holder = -1;
      }
    }
  } waiting;
  waiting.holder = holder;
  FileLock taken(data, waiting);
  EXPECT_GE(waiting.slept_ms, 60'000);
  EXPECT_LT(waiting.slept_ms, 60'000 + kStaleLockMs);
  EXPECT_TRUE(read_file(lock).starts_with(taken.token()));
}

// While held, the lock's line changes every second: waiters on other
// machines, which cannot see the process, see it live.
TEST_F(FileLockTokenTest, AHeldLockIsRenewedEverySecond) {
  FileLock held(data, clock);
  const std::string first = read_file(lock);
  std::this_thread::sleep_for(std::chrono::milliseconds(kLockRenewalMs * 5 / 2));
  const std::string later = read_file(lock);
  EXPECT_TRUE(later.starts_with(held.token())) << later;
  EXPECT_EQ(later.size(), first.size());
  EXPECT_GE(std::stoul(later.substr(held.token().size() + 1), nullptr, 16), 2u) << later;
  held.check_held();
}

// A holder whose lock was broken and taken by another node while it was cut
// off gives up its write.
TEST_F(FileLockTokenTest, AHolderWhoseLockIsGoneWritesNothing) {
  FileLock held(data, clock);
  write_file(lock, "mox other-host 77 1 0123456789abcdef 00000000\n");
  try {
    held.check_held();
    ADD_FAILURE() << "the lost lock was taken as held";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), error_code::kAccessDenied);
    EXPECT_NE(std::string(error.what()).find("player.daX"), std::string::npos) << error.what();
  }
}

// A breaker killed while breaking leaves the breakers' lock: it is waited on
// and broken in its turn, and then the stale lock, with nothing left beside.
TEST_F(FileLockTokenTest, ABreakerKilledWhileBreakingHoldsNobodyUp) {
  write_file(lock, "mox gone-host 12 1 00000000deadbeef 00000003\n");
  write_file(lock + ".brk", "mox gone-host 13 1 00000000feedbeef 00000000\n");
  FileLock taken(data, clock);
  EXPECT_GE(clock.slept_ms, 2 * kStaleLockMs);
  EXPECT_TRUE(read_file(lock).starts_with(taken.token()));
  EXPECT_EQ(names_in(dir.path()), "player.daX ");
}

}  // namespace
}  // namespace mox
