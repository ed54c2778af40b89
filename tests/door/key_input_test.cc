// The key wait on the caller's line and the sysop's keyboard.
#include <gtest/gtest.h>

#include "door/door_fixture.h"

namespace mox {
namespace {

using testing::kF1;
using testing::kF10;
using testing::kF2;
using testing::kF7;

struct KeyInputTest : testing::DoorTest {};

TEST_F(KeyInputTest, ASysopKeyWinsOverACallersByteOfTheSameMoment) {
  start();
  line->type("c");
  console.type("s");
  EXPECT_EQ(door.read_key(), 's');
  EXPECT_FALSE(door.input().key_from_caller());
}

TEST_F(KeyInputTest, WithoutAStartUpTheFunctionKeysDoNothing) {
  door.set_local();  // the installer's door
  console.type(kF1 + kF1 + kF2 + "x" + kF7 + kF10 + "k");
  EXPECT_EQ(door.read_key(), 'x');
  EXPECT_EQ(door.read_key(), 'k');
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(door.screen().row_text(row), std::string(80, ' ')) << row;
  EXPECT_EQ(door.status_bar().time_adjust(), 0);
  EXPECT_FALSE(door.visit_over);
}

}  // namespace
}  // namespace mox
