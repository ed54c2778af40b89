/*
 * foreground_change, background_change and colours_change each return the shortest escape sequence
 * that turns the colours last sent, held in RemoteColours, into the ones asked for, and then
 * update them. An empty result means nothing is sent.
 */
#include "door/colour_ops.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

TEST(ColourOps, SmallestSequenceFromTheColoursLastSent) {
  RemoteColours c{7, 0};
  EXPECT_EQ(foreground_change(c, 14), "\x1b[1;33m");
  EXPECT_EQ(foreground_change(c, 9), "\x1b[34m");
  EXPECT_EQ(foreground_change(c, 7), "\x1b[0m");
  EXPECT_EQ(foreground_change(c, 7), "");  // unchanged: nothing sent

  c = {10, 1};
  EXPECT_EQ(foreground_change(c, 2), "\x1b[0;32;44m");
  c = {2, 0};
  // Going from 2 to 20 adds blink, and 28 then adds only bold. Going back to 12 needs the reset 0
  // first to drop blink, then bold and red again.
  EXPECT_EQ(foreground_change(c, 20), "\x1b[5;31m");
  EXPECT_EQ(foreground_change(c, 28), "\x1b[1;31m");
  EXPECT_EQ(foreground_change(c, 12), "\x1b[0;1;31m");
  EXPECT_EQ(foreground_change(c, 32), "");
  EXPECT_EQ(c.fg, 12);

  c = {7, 1};
  EXPECT_EQ(colours_change(c, 15, 0), "\x1b[1;37;40m");
  c = {12, 4};
  EXPECT_EQ(colours_change(c, 2, 0), "\x1b[0;32m");
  EXPECT_EQ(colours_change(c, 2, 0), "");
  EXPECT_EQ(colours_change(c, 2, 3), "\x1b[46m");  // only the background differs
  EXPECT_EQ(colours_change(c, 7, 0), "\x1b[0m");

  c = {3, 0};
  EXPECT_EQ(background_change(c, 4), "\x1b[41m");
  EXPECT_EQ(background_change(c, 8), "");
  c = {7, 4};
  EXPECT_EQ(background_change(c, 0), "\x1b[0m");
}

}  // namespace
}  // namespace mox
