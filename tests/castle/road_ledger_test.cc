/*
 * Runs road_ledger_event against mox.she and checks that, whatever the file held, it is rewritten
 * as exactly ten CR LF lines. A short file is padded with empty lines, and lines past the tenth
 * are dropped.
 */
#include <gtest/gtest.h>

#include "castle/road_ledger.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::VisitFixture;

TEST_F(VisitFixture, RoadLedgerKeepsExactlyTenSayings) {
  testing::write_file(module_file("mox.she"), "one\ntwo\n");
  random.then(10, 9);
  door.type("\r");
  road_ledger_event(visit);
  EXPECT_EQ(read_file(module_file("mox.she")), "one\r\ntwo\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
  std::string twelve;
  for (int i = 1; i <= 12; ++i)
    twelve += std::to_string(i) + "\r\n";
  testing::write_file(module_file("mox.she"), twelve);
  random.then(10, 0);
  door.type("new\r");
  road_ledger_event(visit);
  EXPECT_EQ(read_file(module_file("mox.she")),
            "new\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
}

// A mox.she converted from DOS twice (CR CR LF) keeps its ten sayings.
TEST_F(VisitFixture, RoadLedgerReadsEveryLineEnd) {
  std::string sayings;
  // Each line ends CR CR LF, and the extra CR must not count as a line of its own.
  for (int i = 1; i <= 10; ++i)
    sayings += std::to_string(i) + "\r\r\n";
  testing::write_file(module_file("mox.she"), sayings);
  random.then(10, 0);
  door.type("new\r");
  road_ledger_event(visit);
  EXPECT_EQ(read_file(module_file("mox.she")),
            "new\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n");
}

}  // namespace
}  // namespace mox
