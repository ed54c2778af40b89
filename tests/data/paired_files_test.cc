#include "data/paired_files.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/note_file.h"
#include "support/fakes.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_players;
using testing::read_visitors;

TEST(ChangeIntentTest, ANoteReadsBackWholeAndACutOrDamagedOneNotAtAll) {
  ChangeIntent intent;
  intent.edits.push_back({SharedFile::kPlayers, RecordPart::kWhole, 236,
                          edit_bytes(testing::make_player("Alice").encode()),
                          edit_bytes(testing::make_player("Alicia").encode())});
  VisitorRecord visitor;
  visitor.name = "Alice";
  intent.edits.push_back({SharedFile::kVisitors,
                          RecordPart::kAllButContract,
                          777 * 3,
                          {},
                          edit_bytes(visitor.encode())});
  const std::string note = encode_intent(intent);

  const auto read = decode_intent(note);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->players_written);
  ASSERT_EQ(read->edits.size(), 2u);
  EXPECT_EQ(encode_intent(*read), note);
  // The flag is flipped in place and the note still reads whole.
  std::string marked = note;
  marked[kPlayersWrittenAt] = 1;
  ASSERT_TRUE(decode_intent(marked));
  EXPECT_TRUE(decode_intent(marked)->players_written);

  for (std::size_t length = 0; length < note.size(); ++length)
    EXPECT_FALSE(decode_intent(note.substr(0, length))) << "cut at " << length;
  for (std::size_t at : {std::size_t{0}, std::size_t{9}, std::size_t{300}, note.size() - 1}) {
    std::string damaged = note;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x40);
    EXPECT_FALSE(decode_intent(damaged)) << "damaged at " << at;
  }
}

// A node was killed in the middle of a visit's save: Alice's purse goes from
// 1,000 to 400 in player.dat and her treasury from 0 to 600 in mox.pd. The
// next run finishes or drops the change by what each record holds now.
struct CutShortSaveTest : ::testing::Test {
  enum class Held { kBefore, kAfter, kChanged };

  CutShortSaveTest() {
    std::filesystem::create_directories(host);
    std::filesystem::create_directories(module);
    alice = testing::make_player("Alice");
    alice.gold = 1000;
    testing::write_players(host + "player.dat", {testing::make_player("Bob"), alice});
    visitor.name = "Alice";
    testing::write_visitors(module + "mox.pd", {visitor});
  }

  // The note as the killed node left it, and the files as they stand.
  void left_behind(bool players_written, Held player, Held treasury) {
    PlayerRecord saved = alice;
    saved.gold = 400;
    VisitorRecord saved_visitor = visitor;
    saved_visitor.treasury = 600;
    saved_visitor.assassin_message = "stale copy";  // a save keeps the stored contract
    ChangeIntent intent{players_written, {}};
    intent.edits.push_back({SharedFile::kPlayers, RecordPart::kWhole, PlayerRecord::kSize,
                            edit_bytes(alice.encode()), edit_bytes(saved.encode())});
    intent.edits.push_back({SharedFile::kVisitors, RecordPart::kAllButContract, 0,
                            edit_bytes(visitor.encode()), edit_bytes(saved_visitor.encode())});
    NoteFile note(module, kChangeNotePrefix, encode_intent(intent));

    PlayerRecord stored = player == Held::kAfter ? saved : alice;
    if (player == Held::kChanged) stored.gold = 777;  // the host game wrote it since
    testing::write_players(host + "player.dat", {testing::make_player("Bob"), stored});
    VisitorRecord stored_visitor = treasury == Held::kAfter ? saved_visitor : visitor;
    stored_visitor.assassin_message = "Sleep well";  // placed by another node since
    if (treasury == Held::kChanged) stored_visitor.treasury = 5;
    testing::write_visitors(module + "mox.pd", {stored_visitor});
  }

  testing::TempDir root;
  testing::FakeClock clock;
  std::string host = root.path() + "/host/";
  std::string module = root.path() + "/module/";
  PlayerRecord alice;
  VisitorRecord visitor;
};

TEST_F(CutShortSaveTest, IsFinishedWhereTheRecordsHoldWhatItExpectsAndLeftWhereChanged) {
  struct Case {
    const char* what;
    bool players_written;
    Held player, treasury;
    int32_t gold_after, treasury_after;
  };
  const Case cases[] = {
      {"killed before player.dat", false, Held::kBefore, Held::kBefore, 400, 600},
      {"killed before the mark", false, Held::kAfter, Held::kBefore, 400, 600},
      {"killed before mox.pd", true, Held::kAfter, Held::kBefore, 400, 600},
      {"killed before the note went", true, Held::kAfter, Held::kAfter, 400, 600},
      {"the host wrote the purse, unsaved", false, Held::kChanged, Held::kBefore, 777, 0},
      {"the host wrote the purse, saved", true, Held::kChanged, Held::kBefore, 777, 600},
      {"the treasury changed since", true, Held::kAfter, Held::kChanged, 400, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    left_behind(c.players_written, c.player, c.treasury);
    finish_cut_short_changes(host + "player.dat", module + "mox.pd", clock);
    const auto players = read_players(host + "player.dat");
    ASSERT_EQ(players.size(), 2u);
    EXPECT_EQ(players[1].gold, c.gold_after);
    EXPECT_EQ(players[0].encode(), testing::make_player("Bob").encode());
    const auto visitors = read_visitors(module + "mox.pd");
    ASSERT_EQ(visitors.size(), 1u);
    EXPECT_EQ(visitors[0].treasury, c.treasury_after);
    EXPECT_EQ(visitors[0].assassin_message, "Sleep well");
    EXPECT_TRUE(read_notes(module, kChangeNotePrefix).empty());
    EXPECT_FALSE(std::filesystem::exists(host + "player.daX"));
    EXPECT_FALSE(std::filesystem::exists(module + "mox.pX"));
  }
}

// A note cut short while it was written came before any change: it goes
// and nothing is written. Without notes the files are not even locked.
TEST_F(CutShortSaveTest, ANoteCutShortIsDroppedAndNoNoteCostsNoLock) {
  testing::write_file(module + "mox.intent.host.0123456789ab", "MOXI\x01");
  const std::string players = testing::read_file(host + "player.dat");
  finish_cut_short_changes(host + "player.dat", module + "mox.pd", clock);
  EXPECT_TRUE(read_notes(module, kChangeNotePrefix).empty());
  EXPECT_EQ(testing::read_file(host + "player.dat"), players);

  testing::write_file(host + "player.daX", "");  // held by the host game
  finish_cut_short_changes(host + "player.dat", module + "mox.pd", clock);
  EXPECT_EQ(clock.slept_ms, 0);
}

}  // namespace
}  // namespace mox
