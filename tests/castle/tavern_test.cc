#include <gtest/gtest.h>

#include "castle/tavern.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::sections_shown;
using testing::visible;
using testing::VisitFixture;
using Sections = std::vector<std::string>;

TEST_F(VisitFixture, TheTavernLeadsToItsFourPeople) {
  door.type(
      "tm"    // the barkeep, and away again
      "hsk"   // Sismilia, thanked
      "lw"    // the balladeer, left without a song
      "d0\r"  // One-eye, a wager of nothing
      "?"
      "r");
  visit_tavern(visit);
  EXPECT_EQ(sections_shown(door.output()),
            (Sections{"TAVERN", "BARKEEP", "TAVERN", "SISMILIA", "TAVERN", "BALLADEER", "TAVERN",
                      "TAVERN", "TAVERN"}));
  EXPECT_THAT(visible(door.output()), testing::HasSubstr("One-eye looks up at you"));
  EXPECT_EQ(door.keys_left(), 0u);
}

}  // namespace
}  // namespace mox
