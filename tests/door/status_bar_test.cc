// The sysop's status bar and the caller's time.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "door/door_fixture.h"

namespace mox {
namespace {

using testing::FakeLine;
using testing::write_file;

struct StatusBarTest : testing::DoorTest {};

TEST_F(StatusBarTest, StatusBarTime) {
  clock.now = {10, 0, 0};
  start();
  line->sent.clear();
  const struct {
    TimeOfDay now;
    const char* shown;
  } cases[] = {
      {{10, 0, 0}, "29:60"}, {{10, 0, 5}, "29:55"}, {{10, 1, 5}, "28:55"}, {{10, 29, 55}, "0:05"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    clock.now = c.now;
    door.check_time();
    EXPECT_EQ(status_row().substr(73, 7),
              std::string(c.shown) + std::string(7 - std::string(c.shown).size(), ' '));
  }
  EXPECT_EQ(status_row().substr(0, 17), "ALICE OF THE VALE");
  EXPECT_EQ(status_row().substr(27, 25), "Gravenholt v2.52 - Node 1");
  EXPECT_EQ(door.screen().cell(1, 25).bg, 4);
  EXPECT_EQ(line->sent, "");  // the caller never sees the status bar
  EXPECT_EQ(door.screen().window_bottom(), 24);
  EXPECT_TRUE(door.screen().cursor_visible);
}

// The status bar names the node the program was started for, as 8 bits.
TEST_F(StatusBarTest, TheStatusBarShowsTheNodeItWasStartedFor) {
  for (const auto& [node, title] :
       {std::pair{"3", "Gravenholt v2.52 - Node 3"}, std::pair{"12", "Gravenholt v2.52 - Node 12"},
        std::pair{"259", "Gravenholt v2.52 - Node 3"}}) {
    SCOPED_TRACE(node);
    write_file(host + "node" + node + ".dat", testing::read_file(host + "node1.dat"));
    write_file(host + "info." + node, testing::read_file(host + "info.1"));
    DoorLayer other(console, clock);
    other.start(host, node,
                [](DriverKind, const Text&, LineFacts&) { return std::make_unique<FakeLine>(); });
    other.check_time();
    const std::string row = other.screen().row_text(25);
    EXPECT_EQ(row.substr(40 - std::string(title).size() / 2 - 1, std::string(title).size()), title)
        << row;
  }
}

// A long name is cut so that one blank stays between it and the title.
TEST_F(StatusBarTest, ALongNameKeepsABlankBeforeTheTitle) {
  write_file(host + "info.1",
             "x\r\n0\r\nx\r\nx\r\n30\r\nBors\r\nbors the bold\r\nof gravenholt and "
             "beyond\r\n0\r\n2400\r\n0\r\nINTERNAL\r\n\r\n");
  start();
  door.check_time();
  EXPECT_EQ(status_row().substr(0, 52), "BORS THE BOLD OF GRAVENHOL Gravenholt v2.52 - Node 1");
}

// The bar as drawn, fitted to narrower consoles: its fields close up only as
// far as the width needs, and the row keeps its colour to the end.
TEST_F(StatusBarTest, TheBarsFieldsCloseUpOnlyAsFarAsTheWidthNeeds) {
  clock.now = {10, 0, 0};
  start();
  door.check_time();
  std::vector<Cell> bar;
  for (int column = 1; column <= 80; ++column)
    bar.push_back(door.screen().cell(column, 25));
  const std::string drawn = status_row();
  const struct {
    int width;
    std::string_view shown;
  } cases[] = {
      {78, std::string_view(drawn).substr(0, 78)},  // the time ends in column 78
      {77, "ALICE OF THE VALE Gravenholt v2.52 - Node 1 29:60"},
      {49, "ALICE OF THE VALE Gravenholt v2.52 - Node 1 29:60"},
      {48, "ALICE OF THE VALE Gravenholt v2.52-Node 1 29:60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    const std::vector<Cell> fitted = fit_status_bar(bar, c.width);
    // The console shows the first `width` cells.
    ASSERT_GE(fitted.size(), static_cast<std::size_t>(c.width));
    std::string shown;
    for (std::size_t i = 0; i < static_cast<std::size_t>(c.width); ++i) {
      shown += static_cast<char>(fitted[i].ch);
      EXPECT_EQ(fitted[i].bg, 4) << "column " << i + 1;
    }
    EXPECT_EQ(shown, std::string(c.shown) + std::string(c.width - c.shown.size(), ' '));
  }
}

}  // namespace
}  // namespace mox
