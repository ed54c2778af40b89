/*
 * Tests for the visitor file mox.pd and the values stored in it. They cover the fixed-size
 * VisitorRecord encoding, the visit date text and the daily treasury interest. They then run
 * load_visitor, save_visit, buy_contract and carry_out_contract_on against files the tests write
 * themselves. The loads show when a record is appended and what a new day resets. The saves show
 * that a record is found again by name and rewritten where it lies, keeping whatever
 * assassin_message the file holds at that moment. The last test mounts a small tmpfs to fill a
 * disk for real.
 */
#include "data/visitor_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <random>
#include <utility>

#include "base/ending.h"
#include "data/contracts.h"
#include "platform/files.h"

#include "platform/record_scan.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::VisitFixture;
using testing::write_visitors;

// Random bytes, seeded so every run sees the same ones, must decode and encode back unchanged, so
// the round trip loses nothing the record holds.
TEST(VisitorRecordBytes, EveryByteSurvivesARoundTrip) {
  std::mt19937 gen(3);
  std::array<uint8_t, VisitorRecord::kSize> bytes{};
  for (auto& b : bytes)
    b = static_cast<uint8_t>(gen());
  EXPECT_EQ(VisitorRecord::decode(bytes).encode(), bytes);

  // Changing two fields may only touch bytes from 512 on, since the first 512 are compared with
  // the input below. The 3 at offset 512 matches the length of "Die", and -2 as a little-endian
  // int32 is FE FF FF FF, which fits 0xFE at 773 and 0xFF at 776.
  VisitorRecord v = VisitorRecord::decode(bytes);
  v.assassin_message = "Die";
  v.treasury = -2;
  const auto out = v.encode();
  EXPECT_EQ(out[512], 3);
  EXPECT_EQ(out[516], 0);  // the rest of a changed text is cleared
  EXPECT_EQ(out[773], 0xFE);
  EXPECT_EQ(out[776], 0xFF);
  EXPECT_TRUE(std::equal(out.begin(), out.begin() + 512, bytes.begin()));
}

// Month and day are zero-padded to two digits and the year to four, so year 999 becomes 0999.
TEST(DateText, TwoDigitMonthAndDayFourDigitYear) {
  EXPECT_EQ(date_text({1995, 8, 5}), "08/05/1995");
  EXPECT_EQ(date_text({2026, 12, 31}), "12/31/2026");
  EXPECT_EQ(date_text({999, 1, 1}), "01/01/0999");
}

// Interest is 7 percent truncated toward zero: 14 gains 0.98 and stays 14, 15 gains 1.05 and
// becomes 16, -100 becomes -107. 2010000000 times 1.07 is 2150700000, past INT32_MAX, so the
// result stops there, and INT32_MIN stays where it is.
TEST(TreasuryInterest, SevenPercentTruncatedAndNeverPastTheLimit) {
  const struct {
    int32_t before, after;
  } cases[] = {
      {1000, 1070},
      {14, 14},
      {15, 16},
      {0, 0},
      {-100, -107},
      {-14, -14},
      {2000000000, 2140000000},
      {2010000000, INT32_MAX},
      {INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MIN},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.before);
    EXPECT_EQ(treasury_with_interest(c.before), c.after);
  }
}

// known() seeds records with the day's flags set and unsuspected at 0, so the tests can tell which
// fields a new day clears and which it keeps.
struct VisitorFileTest : VisitFixture {
  VisitorRecord known(const char* name, const char* last_visit, int32_t treasury) {
    VisitorRecord v;
    v.name = name;
    v.last_visit = last_visit;
    v.treasury = treasury;
    v.sibling_thought = 1;
    v.guard_slain = 1;
    v.unsuspected = 0;
    v.heroics_proclaimed = 4;
    return v;
  }
};

// With no record named after the fixture's player Alice, the load appends one at once after Bob's.
// It gets today's date, unsuspected 1, an empty treasury and no contract. The scripted draws
// decide road_event_due: it is due after 9 and not after 3.
TEST_F(VisitorFileTest, FirstVisitAppendsANewRecordAtOnce) {
  write_visitors(module_file("mox.pd"), {known("Bob", "08/05/1995", 5)});
  random.then(10, 9);
  load_visitor(visit);
  EXPECT_TRUE(visit.road_event_due);
  EXPECT_FALSE(visit.day_rolled_over);
  const auto stored = stored_visitors();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored[1].name, "Alice");
  EXPECT_EQ(stored[1].last_visit, "08/05/1995");
  EXPECT_EQ(stored[1].unsuspected, 1);
  EXPECT_EQ(stored[1].treasury, 0);
  EXPECT_TRUE(stored[1].assassin_message.empty());

  // Carl has no record either, so this load is also a first visit; only the draw differs.
  random.then(10, 3);
  visit.player.name = "Carl";
  load_visitor(visit);
  EXPECT_FALSE(visit.road_event_due);
}

// The lookup on load compares names exactly: "alice" does not match the player "Alice", so a
// second record is appended. The contract lookups further down find "BOB" and "bob" regardless of
// case.
TEST_F(VisitorFileTest, NamesMustMatchExactly) {
  write_visitors(module_file("mox.pd"), {known("alice", "08/05/1995", 5)});
  random.then(10, 0);
  load_visitor(visit);
  EXPECT_EQ(stored_visitors().size(), 2u);
}

// A record last seen today is loaded as it stands: no interest, no flags cleared and no event
// draw.
TEST_F(VisitorFileTest, SameDayChangesNothing) {
  write_visitors(module_file("mox.pd"), {known("Alice", "08/05/1995", 1000)});
  load_visitor(visit);  // no draw is scripted: none may happen
  EXPECT_FALSE(visit.road_event_due);
  EXPECT_FALSE(visit.day_rolled_over);
  EXPECT_EQ(visit.visitor.treasury, 1000);
  EXPECT_EQ(visit.visitor.guard_slain, 1);
  EXPECT_EQ(visit.visitor.sibling_thought, 1);
}

// Any last_visit other than today's date counts as a new day, whether earlier, later or
// unreadable. 1000 gold grows to 1070 by the interest, the day's flags return to 0,
// heroics_proclaimed is kept, and last_visit becomes today.
TEST_F(VisitorFileTest, ANewDayClearsTheDaysFlagsAndPaysInterest) {
  for (const char* last : {"08/04/1995", "08/06/1995", "garbage"}) {
    SCOPED_TRACE(last);
    write_visitors(module_file("mox.pd"), {known("Alice", last, 1000)});
    random.then(10, 6);
    load_visitor(visit);
    EXPECT_TRUE(visit.road_event_due);
    EXPECT_TRUE(visit.day_rolled_over);
    EXPECT_EQ(visit.visitor.treasury, 1070);
    EXPECT_EQ(visit.visitor.guard_slain, 0);
    EXPECT_EQ(visit.visitor.sibling_thought, 0);
    EXPECT_EQ(visit.visitor.unsuspected, 0);  // a suspect stays one
    EXPECT_EQ(visit.visitor.heroics_proclaimed, 4);
    EXPECT_EQ(visit.visitor.last_visit, "08/05/1995");
    // Kept in memory until the visit ends.
    EXPECT_EQ(stored_visitors()[0].treasury, 1000);
  }
}

// save_visit writes the visit's fields over Alice's record alone, leaving Bob's bytes identical.
// It keeps the assassin_message found in the file at save time rather than the empty one that was
// loaded.
TEST_F(VisitorFileTest, SaveWritesInPlaceAndKeepsAContractPlacedMeanwhile) {
  write_visitors(module_file("mox.pd"),
                 {known("Bob", "08/05/1995", 1), known("Alice", "08/05/1995", 2)});
  load_visitor(visit);
  visit.visitor.treasury = 500;

  // Another node's Royal Assassin places a contract on Alice during the visit.
  auto during = stored_visitors();
  during[1].assassin_message = "Sleep well";
  write_visitors(module_file("mox.pd"), during);

  save_visit(visit);
  const auto after = stored_visitors();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].encode(), during[0].encode());
  EXPECT_EQ(after[1].treasury, 500);
  EXPECT_EQ(after[1].assassin_message, "Sleep well");
}

// Alice buys contracts on Bob: each goes into his record alone and its
// price comes out of her stored purse with it.
TEST_F(VisitorFileTest, AContractGoesIntoTheNamedRecordAloneWithItsPrice) {
  write_visitors(module_file("mox.pd"),
                 {known("Alice", "08/05/1995", 2), known("Bob", "08/04/1995", 1)});
  EXPECT_TRUE(visitor_exists(visit.visitor_file(), "BOB", clock));
  EXPECT_FALSE(visitor_exists(visit.visitor_file(), "Carl", clock));
  const auto before = stored_visitors();
  const std::string players_before = read_file(visit.player_file);
  const int32_t gold = stored_player("Alice").gold;

  // Each purchase costs 100, so two leave Alice 200 poorer. Each time, all of Bob's record except
  // the message stays as it was.
  for (const char* message : {"Sleep well", "-=-=-=-"}) {  // the second replaces the first
    buy_contract(visit.player_file, visit.visitor_file(), "ALICE", 100, "bob", message, clock);
    const auto after = stored_visitors();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0].encode(), before[0].encode());
    VisitorRecord expected = before[1];
    expected.assassin_message = message;
    EXPECT_EQ(after[1].encode(), expected.encode());
  }
  EXPECT_EQ(stored_player("Alice").gold, gold - 200);
  EXPECT_EQ(stored_player("Bob").encode(), testing::read_players(visit.player_file)[1].encode());
  EXPECT_FALSE(file_exists(module_file("mox.pX")));
  EXPECT_FALSE(file_exists(host_file("player.daX")));

  // No record of the victim: nothing bought, nothing paid.
  const std::string players_now = read_file(visit.player_file);
  // A victim with no record fails with RuntimeError code 100 before any gold is taken. The player
  // file stays byte for byte as it was, and it differs from the start only by the two earlier
  // purchases.
  try {
    buy_contract(visit.player_file, visit.visitor_file(), "Alice", 100, "Carl", "x", clock);
    ADD_FAILURE() << "expected a read error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 100);
  }
  EXPECT_EQ(read_file(visit.player_file), players_now);
  EXPECT_NE(players_now, players_before);
}

// While mox.pX exists, buy_contract waits on its clock. The first sleep runs release, which writes
// treasury 99 and removes the lock. The contract must then land on the record as read after the
// wait, so 99 survives beside the message.
TEST_F(VisitorFileTest, AContractWaitsForTheFilesLockAndSurvivesTheVictimsSave) {
  write_visitors(module_file("mox.pd"), {known("Alice", "08/05/1995", 2)});
  load_visitor(visit);  // Alice is visiting

  // The assassin's customer on another node: mox.pd is locked by a third
  // node, which changes Alice's treasury before it lets go.
  struct WaitingClock : testing::FakeClock {
    std::function<void()> release;
    // Runs the release once, at the first sleep, and clears it so later sleeps only advance the
    // clock.
    void sleep_ms(int ms) override {
      FakeClock::sleep_ms(ms);
      if (release) std::exchange(release, nullptr)();
    }
  } other_clock;
  testing::write_file(module_file("mox.pX"), "");
  other_clock.release = [&] {
    auto during = stored_visitors();
    during[0].treasury = 99;
    write_visitors(module_file("mox.pd"), during);
    ::unlink(module_file("mox.pX").c_str());
  };
  buy_contract(visit.player_file, module_file("mox.pd"), "Bob", 0, "Alice", "Sleep well",
               other_clock);
  EXPECT_EQ(stored_visitors()[0].treasury, 99);
  EXPECT_EQ(stored_visitors()[0].assassin_message, "Sleep well");

  // The victim's own save writes her treasury but keeps the contract placed while she was
  // visiting.
  visit.visitor.treasury = 500;
  save_visit(visit);
  EXPECT_EQ(stored_visitors()[0].treasury, 500);
  EXPECT_EQ(stored_visitors()[0].assassin_message, "Sleep well");
}

// carry_out_contract_on returns the victim's message, empties it in the file and stores the
// victim's player record, here marked dead.
TEST_F(VisitorFileTest, AContractIsTakenOutOfTheFileAndASaveKeepsWhatIsStored) {
  VisitorRecord marked = known("Alice", "08/05/1995", 0);
  marked.assassin_message = "-=-=-=-";
  write_visitors(module_file("mox.pd"), {marked});
  load_visitor(visit);
  PlayerRecord dead = visit.player;
  dead.dead = PlayerRecord::kDead;
  const auto carry_out = [&](const PlayerRecord& victim) {
    return carry_out_contract_on(visit.player_file, module_file("mox.pd"), victim, clock);
  };
  EXPECT_EQ(carry_out(dead), "-=-=-=-");
  EXPECT_TRUE(stored_visitors()[0].assassin_message.empty());
  EXPECT_EQ(stored_player("Alice").dead, PlayerRecord::kDead);
  // No contract left, or no record: nothing is written.
  const std::string players = read_file(visit.player_file);
  // With the message gone, this call returns "" and writes nothing, even though hit_points
  // changed. The call for a name with no record behaves the same way.
  dead.hit_points = -1;
  EXPECT_EQ(carry_out(dead), "");
  PlayerRecord stranger = testing::make_player("Nobody");
  EXPECT_EQ(carry_out(stranger), "");
  EXPECT_EQ(read_file(visit.player_file), players);

  // The visit still holds the contract it loaded; the file decides.
  save_visit(visit);
  EXPECT_TRUE(stored_visitors()[0].assassin_message.empty());
  buy_contract(visit.player_file, module_file("mox.pd"), "Bob", 0, "Alice", "-=-=-=-", clock);
  visit.visitor.assassin_message = Text();
  save_visit(visit);
  EXPECT_EQ(stored_visitors()[0].assassin_message, "-=-=-=-");
}

// mox.pd is read a block of records at a time (RecordScan::kBlockBytes); the
// caller's record just past the first block is found and written back where
// it lies.
TEST_F(VisitorFileTest, ARecordPastTheFirstBlockIsFoundAndSavedInPlace) {
  // Alice sits at index per_block, the first record of the second block, so finding her needs a
  // second block read. Only her kSize bytes at per_block * kSize may change; the bytes before and
  // after must stay the same.
  const std::size_t per_block = RecordScan::records_per_block(VisitorRecord::kSize);
  std::vector<VisitorRecord> visitors;
  for (std::size_t i = 0; i < per_block + 5; ++i)
    visitors.push_back(known(("Filler " + std::to_string(i)).c_str(), "08/05/1995", 1));
  visitors[per_block] = known("Alice", "08/05/1995", 321);
  write_visitors(module_file("mox.pd"), visitors);
  const std::string before = read_file(module_file("mox.pd"));
  load_visitor(visit);
  EXPECT_EQ(visit.visitor.treasury, 321);
  visit.visitor.treasury = 654;
  save_visit(visit);
  const std::string after = read_file(module_file("mox.pd"));
  ASSERT_EQ(after.size(), before.size());
  const std::size_t at = per_block * VisitorRecord::kSize;
  EXPECT_EQ(after.substr(0, at), before.substr(0, at));
  EXPECT_EQ(after.substr(at + VisitorRecord::kSize), before.substr(at + VisitorRecord::kSize));
  EXPECT_EQ(stored_visitors()[per_block].treasury, 654);
}

// The save looks Alice up by name again. Her loaded position, index 1, now holds Cara, who must
// stay untouched while Alice's record at index 0 gets 500.
TEST_F(VisitorFileTest, ARecordMovedByAReplacedFileIsFoundByItsName) {
  write_visitors(module_file("mox.pd"),
                 {known("Bob", "08/05/1995", 1), known("Alice", "08/05/1995", 2),
                  known("Cara", "08/05/1995", 3)});
  load_visitor(visit);
  visit.visitor.treasury = 500;
  // The sysop replaces mox.pd without Bob: Cara now stands where Alice stood.
  write_visitors(module_file("mox.pd"),
                 {known("Alice", "08/05/1995", 2), known("Cara", "08/05/1995", 3)});
  save_visit(visit);
  const auto after = stored_visitors();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after[0].name, "Alice");
  EXPECT_EQ(after[0].treasury, 500);
  EXPECT_EQ(after[1].encode(), known("Cara", "08/05/1995", 3).encode());
}

// 700 bytes is less than one record, whose encoding reaches at least offset 776, so the load reads
// past the end and fails with code 100.
TEST_F(VisitorFileTest, ACutShortFileFailsAsAReadPastTheEnd) {
  write_visitors(module_file("mox.pd"), {known("Bob", "08/05/1995", 1)});
  testing::write_file(module_file("mox.pd"), read_file(module_file("mox.pd")).substr(0, 700));
  try {
    load_visitor(visit);
    ADD_FAILURE() << "expected a read error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 100);
  }
}

// A real full disk: a small tmpfs filled to its last page, which the lock
// takes; the first visit's record then fits only in part (211 bytes, the room
// left in mox.pd's last page). The append is taken back before Runtime error
// 101, so once space is freed the next first visit works and every record
// reads whole. Needs root to mount the tmpfs.
TEST(VisitorFileFullDisk, AnAppendCutShortIsTakenBack) {
  testing::TempDir dir;
  if (::geteuid() != 0 ||
      ::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64k,mode=0755") != 0) {
    GTEST_SKIP() << "needs root to mount a tmpfs";
  }
  // Detaches the tmpfs on any exit from the test, including a failed ASSERT.
  struct Unmount {
    std::string path;
    ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
  } unmount{dir.path()};
  const std::string path = dir.path() + "/mox.pd";
  std::vector<VisitorRecord> five(5);
  for (int i = 0; i < 5; ++i)
    five[static_cast<std::size_t>(i)].name = "Player " + std::to_string(i);
  testing::write_visitors(path, five);
  const uint64_t whole = 5 * VisitorRecord::kSize;
  // Fill the disk page by page, then give back one page for the lock.
  const std::string filler = dir.path() + "/filler";
  const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  const std::string page(4096, 'f');
  off_t filled = 0;
  // Writes whole pages until a write comes up short, counting only full pages in filled. Giving
  // back the last page leaves exactly one free page, which the lock takes.
  while (::write(fd, page.data(), page.size()) == static_cast<ssize_t>(page.size()))
    filled += 4096;
  ASSERT_EQ(::ftruncate(fd, filled - 4096), 0);
  ::close(fd);

  testing::FakeClock clock;
  try {
    // Appending Newcomer's record runs out of space part way and must fail with kWriteError. The
    // size check below then shows the partial append was taken back to five whole records.
    load_visitor_record(path, Text("Newcomer"), clock);
    ADD_FAILURE() << "the append did not fail";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), error_code::kWriteError) << error.what();
  }
  EXPECT_EQ(std::filesystem::file_size(path), whole);
  ::unlink(filler.c_str());
  // With the filler removed, the same first visit succeeds at offset whole, right after Player 4,
  // so no leftover bytes sit between them.
  const LoadedVisitor loaded = load_visitor_record(path, Text("Newcomer"), clock);
  EXPECT_EQ(loaded.arrival, LoadedVisitor::Arrival::kFirstVisit);
  EXPECT_EQ(loaded.offset, whole);
  const auto stored = testing::read_visitors(path);
  ASSERT_EQ(stored.size(), 6u);
  EXPECT_EQ(stored[5].name, "Newcomer");
  EXPECT_EQ(stored[4].name, "Player 4");
}

}  // namespace
}  // namespace mox
