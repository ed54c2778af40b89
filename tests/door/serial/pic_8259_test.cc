#include "door/serial/pic_8259.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

TEST(Pic8259Test, RisingLinesAreLatchedServedByPriorityAndEndedByEndOfInterrupt) {
  Pic8259 pic(0x08, 0xFF);
  pic.set_line(4, true);
  EXPECT_FALSE(pic.request());  // masked, but remembered
  EXPECT_EQ(pic.read(0), 0x10);
  pic.write(1, 0xE7);  // lines 3 and 4 unmasked
  ASSERT_EQ(pic.request(), 4);
  EXPECT_EQ(pic.acknowledge(4), 0x0C);

  // While 4 is in service, a request on 4 waits and a higher one on 3 does not.
  pic.set_line(4, false);
  pic.set_line(4, true);
  EXPECT_FALSE(pic.request());
  pic.set_line(3, true);
  ASSERT_EQ(pic.request(), 3);
  EXPECT_EQ(pic.acknowledge(3), 0x0B);
  pic.write(0, 0x0B);  // read the in-service register
  EXPECT_EQ(pic.read(0), 0x18);

  pic.write(0, 0x20);  // ends the highest in service: 3
  EXPECT_EQ(pic.in_service(), 0x10);
  EXPECT_FALSE(pic.request());
  pic.write(0, 0x64);  // ends 4 by name
  EXPECT_EQ(pic.request(), 4);

  // A line that falls before it is taken withdraws its request; staying high
  // asks only once.
  pic.set_line(4, false);
  EXPECT_FALSE(pic.request());
  pic.set_line(4, true);
  pic.acknowledge(4);
  pic.write(0, 0x20);
  pic.set_line(4, true);
  EXPECT_FALSE(pic.request());
}

}  // namespace
}  // namespace mox
