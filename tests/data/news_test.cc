/*
 * Checks that post_news appends each item to lognow.txt as two lines, the text after a fixed
 * prefix and then kSeparator, waiting for that file's lock, and that send_mail appends a message
 * to a mailbox numbered by the recipient, matching the name regardless of case.
 */
#include "data/news.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "base/ending.h"
#include "platform/files.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::VisitFixture;

// Written after every item, so each expected text ends each item with this exact line, CRLF
// included.
constexpr const char* kSeparator = "`.                                `2-`0=`2-`0=`2-`0=`2-\r\n";

TEST_F(VisitFixture, NewsItemsAreAppendedAsTwoLines) {
  testing::write_file(host_file("lognow.txt"), "old\r\n");
  post_news(visit.host_dir, visit.clock, "`4Alice`2 did it.");
  // An empty item still gets the prefix line and a separator.
  post_news(visit.host_dir, visit.clock, "");
  EXPECT_EQ(read_file(host_file("lognow.txt")),
            std::string("old\r\n`.  `4Alice`2 did it.\r\n") + kSeparator + "`.  \r\n" + kSeparator);
}

// Another node (on this machine or another) appending holds the file's lock:
// the item waits for it and lands after that node's bytes, never over them.
TEST_F(VisitFixture, AnAppendWaitsForTheFilesLock) {
  testing::write_file(host_file("lognow.txt"), "old\r\n");
  // A lock file already held by another node, so post_news must wait instead of writing at once.
  testing::write_file(host_file("lognow.txX"), "mox other-host 9 0000000000000001\n");
  struct OtherNode : testing::FakeClock {
    std::string news, lock;
    int sleeps = 0;
    void sleep_ms(int ms) override {
      FakeClock::sleep_ms(ms);
      // The other node appends its line and frees the lock only on the third wait, so exactly
      // three waits show the append ran as soon as the lock went.
      if (++sleeps != 3) return;
      testing::write_file(news, testing::read_file(news) + "theirs\r\n");
      ::unlink(lock.c_str());
    }
  } waiting;
  waiting.news = host_file("lognow.txt");
  waiting.lock = host_file("lognow.txX");
  post_news(visit.host_dir, waiting, "ours");
  EXPECT_EQ(waiting.sleeps, 3);
  EXPECT_EQ(read_file(host_file("lognow.txt")),
            std::string("old\r\ntheirs\r\n`.  ours\r\n") + kSeparator);
  EXPECT_FALSE(file_exists(host_file("lognow.txX")));
}

TEST_F(VisitFixture, NewsNeedsTheHostsFile) {
  ::unlink(host_file("lognow.txt").c_str());
  try {
    post_news(visit.host_dir, visit.clock, "x");
    ADD_FAILURE() << "expected file not found";
  } catch (const RuntimeError& e) {
    // Code 2 is the one the test expects for a missing file.
    EXPECT_EQ(e.code(), 2);
  }
}

TEST_F(VisitFixture, MailGoesToTheRecipientsNumberedMailbox) {
  // Two characters of "`0", 37 "-=" pairs (74) and three of "-`2" make the 79 checked below.
  const std::string rule = "`0" + [] {
    std::string r;
    for (int i = 0; i < 37; ++i)
      r += "-=";
    return r;
  }() + "-`2";
  EXPECT_EQ(rule.size(), 79u);
  const std::string message = "\r\n`2Occurance while `0Alice`2 was in `8G`4ravenholt\r\n" + rule +
                              "\r\n`.`4You were `0cursed`4.\r\n";

  send_mail(visit.host_dir, visit.player_file, clock, "Alice", "alice", "`4You were `0cursed`4.");
  EXPECT_EQ(read_file(host_file("mail0.dat")), message);
  // "BOB" and "Bob" both reach mail1.dat, and the second message is added after the first rather
  // than replacing it.
  send_mail(visit.host_dir, visit.player_file, clock, "Alice", "BOB", "`4You were `0cursed`4.");
  send_mail(visit.host_dir, visit.player_file, clock, "Alice", "Bob", "`4You were `0cursed`4.");
  EXPECT_EQ(read_file(host_file("mail1.dat")), message + message);
}

}  // namespace
}  // namespace mox
