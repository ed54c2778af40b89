/*
 * Checks that elapsed_time counts across midnight and that minutes_left takes only whole elapsed
 * minutes from the granted time plus the adjustment, going below zero when overspent.
 */
#include "door/time_limit.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

TEST(TimeLimit, ElapsedAndMinutesLeft) {
  const struct {
    TimeOfDay start, now;
    int16_t granted, adjust, left;
  } cases[] = {
      {{10, 0, 59}, {10, 1, 58}, 30, 0, 30}, {{10, 0, 59}, {10, 1, 59}, 30, 0, 29},
      {{23, 58, 0}, {0, 3, 30}, 10, 0, 5},   {{12, 0, 0}, {13, 30, 0}, 100, 0, 10},
      {{12, 0, 0}, {12, 0, 0}, 5, 10, 15},   {{12, 0, 0}, {12, 20, 0}, 15, -5, -10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.now.hour * 10000 + c.now.minute * 100 + c.now.second);
    EXPECT_EQ(minutes_left(c.granted, c.adjust, elapsed_time(c.start, c.now)), c.left);
  }
  // From 23:59:30 across midnight to 01:02:03 is 1 h 2 min 33 s.
  const Elapsed e = elapsed_time({23, 59, 30}, {1, 2, 3});
  EXPECT_EQ(e.hours, 1);
  EXPECT_EQ(e.minutes, 2);
  EXPECT_EQ(e.seconds, 33);
}

}  // namespace
}  // namespace mox
