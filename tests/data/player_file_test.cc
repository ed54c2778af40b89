/*
 * Tests the 236-byte player record's byte layout and the player.dat operations built on it:
 * finding a record and its index by name, rewriting or updating every record of a name, and
 * changing several records in one locked pass. Each operation takes the lock file beside the data
 * file (player.daX), waits through the clock's sleep_ms while another holder has it, breaks a lock
 * left for kStaleLockMs, and removes it even when the work throws. Records are read a block at a
 * time, so tests also place records at block ends and cut the file inside a record.
 */
#include "data/player_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <random>
#include <thread>

#include "base/ending.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/record_scan.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::make_player;
using testing::read_file;
using testing::read_players;
using testing::write_file;
using testing::write_players;

TEST(PlayerRecordBytes, EveryByteSurvivesARoundTrip) {
  // A fixed seed makes the 50 random records the same on every run.
  std::mt19937 gen(7);
  for (int round = 0; round < 50; ++round) {
    std::array<uint8_t, PlayerRecord::kSize> bytes{};
    for (auto& b : bytes)
      b = static_cast<uint8_t>(gen());
    // Byte 82 is the weapon name's length, as the layout test shows, and taking it modulo 21 keeps
    // it within 0 to 20.
    bytes[82] = static_cast<uint8_t>(bytes[82] % 21);  // item names hold at most 20 characters
    bytes[131] = static_cast<uint8_t>(bytes[131] % 21);
    EXPECT_EQ(PlayerRecord::decode(bytes).encode(), bytes);
  }
}

TEST(PlayerRecordBytes, FieldsSitAtTheirOffsetsLittleEndian) {
  PlayerRecord p = make_player("Zed");
  // -1 comes back as 0xFF 0xFF at bytes 72 and 73: a 16-bit two's complement value.
  p.hit_points = -1;
  // Low byte 0x04 lands at 109 and high byte 0x01 at 112: a little-endian 32-bit field over bytes
  // 109 to 112.
  p.gold = 0x01020304;
  p.dead = 5;
  p.skill_uses = {7, 8, 9};
  p.forest_event = 5;
  p.weapon_name = "Axe";
  const auto b = p.encode();
  EXPECT_EQ(b[72], 0xFF);
  EXPECT_EQ(b[73], 0xFF);
  EXPECT_EQ(b[109], 0x04);
  EXPECT_EQ(b[112], 0x01);
  EXPECT_EQ(b[154], 5);
  EXPECT_EQ(b[217], 7);
  EXPECT_EQ(b[219], 9);
  EXPECT_EQ(b[229], 5);
  EXPECT_EQ(b[230], 0);
  EXPECT_EQ(b[82], 3);
  EXPECT_EQ(std::string(b.begin() + 83, b.begin() + 86), "Axe");
  EXPECT_EQ(b[86], 0);  // the rest of a changed name is cleared
}

struct PlayerFileTest : ::testing::Test {
  testing::TempDir dir;
  testing::FakeClock clock;
  std::string file = dir.path() + "/player.dat";
};

// Two records match "alice"; the gold of 1 rather than 2 shows the earlier one is returned, with
// its name as stored.
TEST_F(PlayerFileTest, FindsByNameIgnoringCaseAndTakesTheFirst) {
  PlayerRecord first = make_player("Alice");
  first.gold = 1;
  PlayerRecord second = make_player("ALICE");
  second.gold = 2;
  write_players(file, {make_player("Bob"), first, second});
  const auto found = find_player(file, "alice", clock);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->name, "Alice");
  EXPECT_EQ(found->gold, 1);
  // Indexes count from zero, so Alice behind Bob is 1; a name not found gives -1.
  EXPECT_EQ(player_index(file, "aLiCe", clock), 1);
  EXPECT_FALSE(find_player(file, "Carol", clock));
  EXPECT_EQ(player_index(file, "Carol", clock), -1);
  EXPECT_FALSE(file_exists(lock_name_for(file)));
}

TEST_F(PlayerFileTest, EmptyMissingAndCutShortFiles) {
  write_file(file, "");
  EXPECT_FALSE(find_player(file, "Alice", clock));
  // A file cut inside a record: the whole records are found, a search that
  // reaches the cut fails as a read past the end.
  write_players(file, {make_player("Alice"), make_player("Bob")});
  const std::string whole = read_file(file);
  // 1 and 235 cut the first record, and 237 and the full size minus one cut the second; Alice is
  // found only when all 236 bytes of her record remain, while a search for Bob always reaches the
  // cut and throws code 100.
  for (std::size_t length :
       {std::size_t{1}, std::size_t{235}, std::size_t{237}, whole.size() - 1}) {
    SCOPED_TRACE(length);
    write_file(file, whole.substr(0, length));
    if (length >= PlayerRecord::kSize) {
      EXPECT_TRUE(find_player(file, "Alice", clock));
    }
    try {
      find_player(file, "Bob", clock);
      ADD_FAILURE() << "expected a read error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), 100);
    }
  }
  ::unlink(file.c_str());
  try {
    find_player(file, "Alice", clock);
    ADD_FAILURE() << "expected file not found";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 2);
  }
  EXPECT_FALSE(file_exists(lock_name_for(file)));  // the lock goes even when the work fails
}

// The lowercase path still finds a file stored as PLAYER.DAT.
TEST_F(PlayerFileTest, FindsAFileCopiedInCapitals) {
  write_players(dir.path() + "/PLAYER.DAT", {make_player("Alice")});
  EXPECT_TRUE(find_player(file, "Alice", clock));
}

TEST_F(PlayerFileTest, RewriteReplacesEveryMatchInPlaceAndNothingElse) {
  write_players(file, {make_player("Alice"), make_player("Bob"), make_player("alice")});
  const std::string before = read_file(file);
  PlayerRecord changed = *find_player(file, "Alice", clock);
  changed.gold = 77;
  // Every record named like "Alice" is overwritten in place, so "alice" at index 2 takes the same
  // bytes as index 0, name included, and Bob's 236 bytes at offset 236 stay the same.
  rewrite_player(file, changed, clock);
  const std::string after = read_file(file);
  ASSERT_EQ(after.size(), before.size());
  EXPECT_EQ(after.substr(236, 236), before.substr(236, 236));  // Bob untouched
  const auto players = read_players(file);
  EXPECT_EQ(players[0].gold, 77);
  EXPECT_EQ(players[2].gold, 77);
  EXPECT_EQ(after.substr(0, 236), after.substr(472, 236));

  PlayerRecord stranger = make_player("Carol");
  // With no match the file is unchanged and nothing is added.
  rewrite_player(file, stranger, clock);
  EXPECT_EQ(read_file(file), after);
}

// The records are read a block at a time (RecordScan::kBlockBytes): records
// on either side of a block's end and in the last, shorter block are found
// and rewritten where they lie.
TEST_F(PlayerFileTest, AFileOfManyBlocksIsFoundAndRewrittenThroughout) {
  // Twins sit at the last record of the first block, the first of the second and the last of the
  // short third block; with 100 per block they would be 99, 100 and 209, and Edge 101.
  const std::size_t per_block = RecordScan::records_per_block(PlayerRecord::kSize);
  const std::size_t count = 2 * per_block + 10;
  std::vector<PlayerRecord> players;
  for (std::size_t i = 0; i < count; ++i)
    players.push_back(make_player(("Filler " + std::to_string(i)).c_str()));
  const std::size_t twins[] = {per_block - 1, per_block, count - 1};
  for (const std::size_t at : twins)
    players[at] = make_player("Twin");
  players[per_block + 1] = make_player("Edge");
  write_players(file, players);

  EXPECT_EQ(player_index(file, "edge", clock), static_cast<int32_t>(per_block + 1));
  // The first twin's index is returned, and the rewrite below must reach all three.
  EXPECT_EQ(player_index(file, "Twin", clock), static_cast<int32_t>(per_block - 1));
  EXPECT_EQ(player_index(file, "Filler " + std::to_string(count - 2), clock),
            static_cast<int32_t>(count - 2));
  const std::string before = read_file(file);
  PlayerRecord twin = *find_player(file, "TWIN", clock);
  twin.gold = 4242;
  rewrite_player(file, twin, clock);
  const auto twin_bytes = twin.encode();
  const std::string written(twin_bytes.begin(), twin_bytes.end());
  const std::string after = read_file(file);
  ASSERT_EQ(after.size(), before.size());
  std::size_t changed = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const bool is_twin = std::find(std::begin(twins), std::end(twins), i) != std::end(twins);
    const std::string record = after.substr(i * PlayerRecord::kSize, PlayerRecord::kSize);
    if (record != before.substr(i * PlayerRecord::kSize, PlayerRecord::kSize)) ++changed;
    if (is_twin) {
      EXPECT_EQ(record, written) << i;
    }
  }
  // Exactly the three twins differ from before; no neighbour was touched.
  EXPECT_EQ(changed, std::size(twins));

  // Cut inside the last block: whole records before the cut are still found.
  write_file(file, after.substr(0, after.size() - 100));
  EXPECT_EQ(player_index(file, "Twin", clock), static_cast<int32_t>(per_block - 1));
  EXPECT_THROW(player_index(file, "Nobody", clock), RuntimeError);
}

TEST(PlayerNames, MatchIgnoringTheCaseOfAToZOnly) {
  const struct {
    const char* a;
    const char* b;
    bool match;
  } cases[] = {
      {"Alice", "aLICE", true},
      {"Alice", "Alic", false},
      {"", "", true},
      {"[x]", "{X}", false},
      {"Bob 2", "BOB 2", true},
      {"\x84t\xe9", "\x84T\xe9", true},
      {"\x84t\xe9", "\x8et\xe9", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " / " + c.b);
    EXPECT_EQ(names_match(c.a, c.b), c.match);
  }
  // Texts hold 255 characters: what lies beyond them is not compared.
  EXPECT_TRUE(names_match(std::string(255, 'a') + "x", std::string(255, 'A') + "yz"));
}

// A clock whose waits let the test act as another node.
struct NodeClock : testing::FakeClock {
  // Called after each wait with the number of waits so far, counting from 1.
  std::function<void(int)> on_sleep;
  int sleeps = 0;
  void sleep_ms(int ms) override {
    FakeClock::sleep_ms(ms);
    if (on_sleep) on_sleep(++sleeps);
  }
};

TEST_F(PlayerFileTest, StaleLockIsBrokenAfter55TicksAndAReleaseEndsTheWaitAtOnce) {
  write_players(file, {make_player("Alice")});
  const std::string lock = lock_name_for(file);
  EXPECT_EQ(lock, dir.path() + "/player.daX");

  // An empty lock that nobody removes: the search waits at least kStaleLockMs, but less than 50 ms
  // more, then breaks the lock and removes it when done.
  write_file(lock, "");
  NodeClock stale;
  EXPECT_TRUE(find_player(file, "Alice", stale));
  EXPECT_GE(stale.slept_ms, kStaleLockMs);
  EXPECT_LT(stale.slept_ms, kStaleLockMs + 50);
  EXPECT_EQ(kStaleLockMs, 3021);
  EXPECT_FALSE(file_exists(lock));

  write_file(lock, "");
  NodeClock released;
  released.on_sleep = [&](int n) {
    // Removing the lock on the third wait ends the wait there, so there is no fourth sleep.
    if (n == 3) ::unlink(lock.c_str());
  };
  EXPECT_TRUE(find_player(file, "Alice", released));
  EXPECT_EQ(released.sleeps, 3);
}

TEST_F(PlayerFileTest, AnUpdateChangesTheRecordAsItStandsUnderTheLock) {
  PlayerRecord bob = make_player("Bob");
  bob.charm = 10;
  write_players(file, {make_player("Alice"), bob, make_player("bob")});
  // Another node holds the lock and changes Bob's gold before it lets go.
  write_file(lock_name_for(file), "");
  NodeClock waiting;
  // The other node writes gold 777 before it lets go, so update_player must read Bob after taking
  // the lock: its result holds both 777 and charm 10 - 4 = 6.
  waiting.on_sleep = [&](int n) {
    if (n != 3) return;
    PlayerRecord changed = bob;
    changed.gold = 777;
    write_players(file, {make_player("Alice"), changed, make_player("bob")});
    ::unlink(lock_name_for(file).c_str());
  };
  const auto updated =
      update_player(file, "BOB", waiting, [](PlayerRecord& p) { p.charm = int16_t(p.charm - 4); });
  ASSERT_TRUE(updated);
  EXPECT_EQ(updated->gold, 777);
  EXPECT_EQ(updated->charm, 6);
  const auto players = read_players(file);
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0].encode(), make_player("Alice").encode());
  EXPECT_EQ(players[1].encode(), updated->encode());
  PlayerRecord second = make_player("bob");
  second.charm = int16_t(second.charm - 4);  // every record of the name changes
  EXPECT_EQ(players[2].encode(), second.encode());
  EXPECT_FALSE(file_exists(lock_name_for(file)));

  const std::string before = read_file(file);
  // With no matching name the result is empty and the file is not written.
  EXPECT_FALSE(update_player(file, "Carl", clock, [](PlayerRecord& p) { p.charm = 0; }));
  EXPECT_EQ(read_file(file), before);
}

TEST_F(PlayerFileTest, RecordsChangedTogetherSeeEachOtherAndLeaveTogether) {
  // The payer's record comes first in the file; the change sees both and
  // decides on the second (a victim in the game pays nothing).
  PlayerRecord victim = make_player("Victim");
  for (const uint8_t online : {uint8_t{0}, uint8_t{1}}) {
    SCOPED_TRACE(online);
    victim.online = online;
    write_players(file,
                  {make_player("Alice"), make_player("Payer"), victim, make_player("victim")});
    // records follow the order of the names given, so records[0] is the victim, records[1] the
    // payer and records[2] empty for Nobody, although the payer comes first in the file.
    update_players_together(file, clock, {"VICTIM", "payer", "Nobody"},
                            [](std::vector<std::optional<PlayerRecord>>& records) {
                              ASSERT_TRUE(records[0] && records[1]);
                              EXPECT_FALSE(records[2]);
                              // An online victim leaves both records as they were, so nothing is
                              // written for either.
                              if (records[0]->online != 0) return;
                              records[0]->charm = 1;
                              records[1]->gold -= 100;
                            });
    const auto players = read_players(file);
    ASSERT_EQ(players.size(), 4u);
    PlayerRecord paid = make_player("Payer"), changed = victim;
    if (online == 0) {
      paid.gold -= 100;
      changed.charm = 1;
    }
    EXPECT_EQ(players[0].encode(), make_player("Alice").encode());
    EXPECT_EQ(players[1].encode(), paid.encode());
    EXPECT_EQ(players[2].encode(), changed.encode());
    EXPECT_EQ(players[3].encode(), make_player("victim").encode());  // only the first of a name
    EXPECT_FALSE(file_exists(lock_name_for(file)));
  }
}

TEST_F(PlayerFileTest, ALockThatChangesHandsRestartsTheWait) {
  write_players(file, {make_player("Alice")});
  const std::string lock = lock_name_for(file);
  write_file(lock, "");
  NodeClock clock_b;
  clock_b.on_sleep = [&](int n) {
    if (n == 400) {  // 2 s in: the holder releases and a third node takes the lock
      ::unlink(lock.c_str());
      ::usleep(20000);  // file times are coarse; a real handover takes longer than this
      write_file(lock, "");
    }
  };
  EXPECT_TRUE(find_player(file, "Alice", clock_b));
  // The wait starts again when the lock changes hands, so the new holder's lock is broken only
  // kStaleLockMs after the 2 s already waited.
  EXPECT_GE(clock_b.slept_ms, 2000 + kStaleLockMs);
}

TEST(FileLockTest, TwoNodesNeverHoldTheLockTogether) {
  testing::TempDir dir;
  const std::string data = dir.path() + "/player.dat";
  std::atomic<int> holders{0};
  std::atomic<bool> overlap{false};
  int counter = 0;
  // counter is a plain int, so 600 increments survive only if the lock keeps the two threads
  // apart; holders catches any moment both are inside.
  auto node = [&] {
    SystemClock clock;
    for (int i = 0; i < 300; ++i) {
      FileLock lock(data, clock);
      if (holders.fetch_add(1) != 0) overlap = true;
      ++counter;
      holders.fetch_sub(1);
    }
  };
  std::thread a(node), b(node);
  a.join();
  b.join();
  EXPECT_FALSE(overlap);
  EXPECT_EQ(counter, 600);
  EXPECT_FALSE(file_exists(dir.path() + "/player.daX"));
}

TEST(FileLockTest, TwoNodesRewritingTheirOwnRecordsLoseNothing) {
  testing::TempDir dir;
  const std::string file = dir.path() + "/player.dat";
  write_players(file, {make_player("Alice"), make_player("Bob"), make_player("Carl")});
  // Each thread reads, changes and rewrites its own record 100 times with a real clock; both
  // ending at 100 and Carl unchanged shows that neither rewrite put back the other's older bytes.
  auto node = [&](const char* name) {
    SystemClock clock;
    for (int i = 1; i <= 100; ++i) {
      PlayerRecord p = *find_player(file, name, clock);
      p.gold = i;
      rewrite_player(file, p, clock);
    }
  };
  std::thread a(node, "Alice"), b(node, "Bob");
  a.join();
  b.join();
  const auto players = read_players(file);
  ASSERT_EQ(players.size(), 3u);
  EXPECT_EQ(players[0].gold, 100);
  EXPECT_EQ(players[1].gold, 100);
  EXPECT_EQ(players[2].encode(), make_player("Carl").encode());
}

}  // namespace
}  // namespace mox
