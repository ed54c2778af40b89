#include "platform/lock_file.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>

#include "platform/files.h"
#include "support/fakes.h"
#include "support/visit_fixture.h"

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
  EXPECT_EQ(token, first->token());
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
    EXPECT_EQ(read_file(lock), taken.token());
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

}  // namespace
}  // namespace mox
