/*
 * Tests how a visit ends: with_minutes_on_line5 rewrites the host's info file, and end_visit
 * writes both records and the minutes left, or only the minutes when the module file is gone.
 */
#include "app/end_visit.h"

#include <gtest/gtest.h>

#include "data/info_file.h"
#include "data/visitor_file.h"
#include "platform/files.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::VisitFixture;
using testing::write_file;

TEST(InfoFile, LineFiveGetsTheMinutesAndTheRestIsKept) {
  // Lists shorter than five lines are padded with empty lines up to line five, longer lines are
  // kept whole, and every line is written with CR LF.
  const struct {
    std::vector<std::string> lines;
    int32_t minutes;
    std::string text;
  } cases[] = {
      {{"a", "b", "c", "d", "99", "f", "", "h"}, 37, "a\r\nb\r\nc\r\nd\r\n37\r\nf\r\n\r\nh\r\n"},
      {{"a", "b"}, 0, "a\r\nb\r\n\r\n\r\n0\r\n"},
      {{}, -3, "\r\n\r\n\r\n\r\n-3\r\n"},
      {{"1", "2", "3", "4", "5", std::string(300, 'x')},
       5,
       "1\r\n2\r\n3\r\n4\r\n5\r\n" + std::string(300, 'x') + "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(with_minutes_on_line5(c.lines, c.minutes), c.text);
  }
}

struct EndVisitTest : VisitFixture {
  EndVisitTest() {
    // The host's info file starts with 30 minutes on line five, which each end is expected to
    // replace.
    write_file(host_file("info.1"), "1\n0\nx\ny\n30\nAlice\nAlice\nAl\n0\n2400\n0\nFOSSIL\n");
    // load_visitor draws one road-event value on a first visit, so the script must supply it.
    random.then(10, 0);  // a first visit's road-event draw
    load_visitor(visit);
  }
};

TEST_F(EndVisitTest, WritesBothRecordsAndTheMinutesLeft) {
  door.minutes = 37;
  visit.player.gold = 4321;
  visit.visitor.treasury = 99;
  end_visit(visit, EndReason::kLeft);
  EXPECT_EQ(stored_player("Alice").gold, 4321);
  EXPECT_EQ(stored_visitors()[0].treasury, 99);
  EXPECT_EQ(read_file(host_file("info.1")),
            "1\r\n0\r\nx\r\ny\r\n37\r\nAlice\r\nAlice\r\nAl\r\n0\r\n2400\r\n0\r\nFOSSIL\r\n");
  EXPECT_FALSE(file_exists(host_file("info.1.sht")));
}

TEST_F(EndVisitTest, ADeadCallerLeavesZeroMinutes) {
  door.minutes = 37;
  visit.player.dead = PlayerRecord::kDead;
  end_visit(visit, EndReason::kDead);
  // A dead caller gets zero minutes, even though the door reports 37.
  EXPECT_EQ(read_file(host_file("info.1")).substr(0, 15), "1\r\n0\r\nx\r\ny\r\n0\r\n");
  EXPECT_EQ(stored_player("Alice").dead, 5);
}

TEST_F(EndVisitTest, WithoutRecordsOnlyTheTimeGoesBack) {
  const std::string players = read_file(visit.player_file);
  door.minutes = 12;
  visit.player.gold = 1;
  ::unlink(module_file("mox.pd").c_str());
  end_visit(visit, EndReason::kNotInPlayerFile);
  // With mox.pd removed, player.dat must come back byte for byte, even though the gold was
  // changed.
  EXPECT_EQ(read_file(visit.player_file), players);
  // end_visit must not create mox.pd again.
  EXPECT_FALSE(file_exists(module_file("mox.pd")));
  EXPECT_EQ(read_file(host_file("info.1")).substr(0, 16), "1\r\n0\r\nx\r\ny\r\n12\r\n");
}

}  // namespace
}  // namespace mox
