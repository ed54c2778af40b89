// Lines typed with echo and Backspace, and stacked commands.
#include <gtest/gtest.h>

#include "door/door_fixture.h"

namespace mox {
namespace {

struct LineEditorTest : testing::DoorTest {};

TEST_F(LineEditorTest, StackedCommandsAndLineEditing) {
  start();
  const struct {
    std::string typed;
    std::vector<std::string> lines;
  } cases[] = {
      {"a;b;c\r", {"a", "b", "c"}},
      {"a;;b\rnew\r", {"a", "new", "b"}},
      {"a;\r", {"a"}},
      {"\bab\bc\t\x01\x0e\x02\r", {"ac\t."}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    // Each case ends with nothing stacked: the next line is one typed.
    line->type(c.typed + "next\r");
    for (const std::string& expected : c.lines)
      EXPECT_EQ(door.read_line(), expected);
    EXPECT_EQ(door.read_line(), "next");
  }
  program_waits();
  line->sent.clear();
  line->type("x;y\r");
  door.read_line();
  program_waits();
  EXPECT_EQ(line->sent, "x;y\r\n");
  line->sent.clear();
  EXPECT_EQ(door.read_line(), "y");
  program_waits();
  EXPECT_EQ(line->sent, "y\r\n");
}

}  // namespace
}  // namespace mox
