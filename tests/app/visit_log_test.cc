// The visit log's lines and how an orderly end is named, with the clock and
// the door scripted; and a log path that leads to a standard handle gets nothing.
#include "app/visit_log.h"

#include <gtest/gtest.h>

#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;

struct VisitLogTest : testing::VisitFixture {
  std::string log_path = root.path() + "/visits.log";
};

TEST_F(VisitLogTest, AVisitFromStartToEnd) {
  clock.now = {23, 58, 30};
  VisitLog log(LogFile(log_path), clock, "2");
  log.started("Bors the \x82l\x82gant", {1, "telnet:fd:3", "FOSSIL", "utf8", true, ""});
  clock.now = {0, 5, 29};  // past midnight: six whole minutes
  clock.date = {1995, 8, 6};
  log.ended("left");
  EXPECT_EQ(read_file(log_path),
            "1995-08-05 23:58:30 node 2 start: caller Bors the \u00e9l\u00e9gant, port 1 "
            "(telnet:fd:3), driver FOSSIL, charset utf8\n"
            "1995-08-06 00:05:29 node 2 end: left, 6 minutes used\n");
}

TEST_F(VisitLogTest, ALocalVisitAndAFailedFileOperation) {
  VisitLog log(LogFile(log_path), clock, "1");
  log.started("Alice\r\nforged line", LineFacts{});
  log.file_operation_failed("open /board/player.dat: No such file or directory");
  clock.now.minute = 1;
  log.ended("run-time error 2");
  EXPECT_EQ(read_file(log_path),
            "1995-08-05 12:00:00 node 1 start: caller Alice??forged line, port 0 (local)\n"
            "1995-08-05 12:00:00 node 1 failed: open /board/player.dat: No such file or "
            "directory\n"
            "1995-08-05 12:01:00 node 1 end: run-time error 2, 1 minute used\n");
}

TEST_F(VisitLogTest, OffWithoutAPathAndNeverOnAStandardHandle) {
  VisitLog off(LogFile(""), clock, "1");
  off.ended("left");  // nothing to write to, nothing thrown
  EXPECT_FALSE(LogFile("/proc/self/fd/1").append_line("into the output"));
  EXPECT_FALSE(LogFile(root.path() + "/no/such/dir/log").append_line("lost"));
  EXPECT_TRUE(LogFile(log_path).append_line("kept"));
  EXPECT_EQ(read_file(log_path), "kept\n");
}

}  // namespace
}  // namespace mox
