/*
 * Drives search_player over a player file that each test writes fresh, and answers its offers with
 * typed keys. Each record whose name holds the searched text, in any case, is offered in file
 * order. Y takes the offer, N passes on, and Enter gives up. A match that is online comes back
 * unusable, with a busy message. Each test ends by checking that the file's lock is gone, even
 * after a throw.
 */
#include "castle/player_search.h"

#include <gtest/gtest.h>

#include "base/ending.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::make_player;
using testing::read_file;
using testing::write_file;
using testing::write_players;

struct PlayerSearchTest : testing::VisitFixture {
  // Off for every test here, so the raw bytes checked for the busy message carry no green prefix.
  PlayerSearchTest() { io.green_prefix = false; }
  const std::string& file = visit.player_file;
};

TEST_F(PlayerSearchTest, OffersPartialMatchesInFileOrder) {
  PlayerRecord busy = make_player("Dora");
  busy.online = 1;
  write_players(file, {make_player("Bali"), make_player("Alice"), busy});

  door.type("xNy");  // x is ignored; N moves on from BALI; y takes ALICE
  SearchResult r = search_player(visit, "ali");
  EXPECT_TRUE(r.usable);
  EXPECT_EQ(r.record.name, "Alice");
  EXPECT_EQ(testing::visible(door.output()), "Do you mean BALI?\r\nDo you mean ALICE?\r\n");

  door.clear_output();
  door.type("\r");
  r = search_player(visit, "ali");
  EXPECT_FALSE(r.usable);
  EXPECT_EQ(testing::visible(door.output()), "Do you mean BALI?\r\n");

  door.clear_output();
  r = search_player(visit, "dora");
  EXPECT_FALSE(r.usable);
  EXPECT_EQ(r.record.name, "Dora");
  EXPECT_EQ(door.output(), "\x1b[0m\"\x1b[0;31mThey're busy right now.\x1b[0m\"\r\n");

  door.clear_output();
  door.type("nnn");
  // An empty text matches every name, busy Dora's included, and passing over all three ends with
  // the not-found line.
  r = search_player(visit, "");
  EXPECT_FALSE(r.usable);
  EXPECT_EQ(testing::visible(door.output()),
            "Do you mean BALI?\r\nDo you mean ALICE?\r\nDo you mean DORA?\r\n\"Ne'er heard of "
            "'em.\"\r\n");
  EXPECT_FALSE(file_exists(lock_name_for(file)));
}

TEST_F(PlayerSearchTest, AFileCutShortFailsOnlyWhenNoMatchIsTaken) {
  write_players(file, {make_player("Alice"), make_player("Alina")});
  const std::string whole = read_file(file);
  // Dropping the last byte leaves Alina's record incomplete.
  write_file(file, whole.substr(0, whole.size() - 1));
  // Alice, before the cut, is taken: the search ends well.
  door.type("y");
  EXPECT_TRUE(search_player(visit, "ali").usable);
  // Passed over, the cut is reached: a read past the end of the file.
  door.type("n");
  try {
    search_player(visit, "ali");
    ADD_FAILURE() << "expected a read error";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), error_code::kReadPastEnd);
  }
  EXPECT_FALSE(file_exists(lock_name_for(file)));
}

}  // namespace
}  // namespace mox
