#include "door/drop_file.h"

#include <gtest/gtest.h>

#include "base/ending.h"

namespace mox {
namespace {

std::string drop(const std::string& line5, const std::string& line9 = "0",
                 const std::string& line12 = "FOSSIL") {
  return "1\r\n3\r\nx\r\ny\r\n" + line5 + "\r\nAlice Smith\r\nalice the brave\r\nsmith\r\n" +
         line9 + "\r\n2400\r\n19200\r\n" + line12 + "\r\nlast\r\n";
}

TEST(DropFile, ReadsTheLinesTheDoorUses) {
  const DropFile d = parse_drop_file(drop("45"), "info.1");
  EXPECT_EQ(d.mode_code, 3);
  EXPECT_EQ(d.time_left, 45);
  EXPECT_EQ(d.player_name, "Alice Smith");
  EXPECT_EQ(d.name_part1, "ALICE THE BRAVE");
  EXPECT_EQ(d.name_part2, "SMITH");
  EXPECT_EQ(d.comm_port, 0);
  EXPECT_EQ(d.port_speed, 2400);
  EXPECT_EQ(d.port_speed_override, 19200);
  EXPECT_EQ(d.driver_line, "FOSSIL");
}

TEST(DropFile, PortNumberIsTakenModulo256) {
  const struct {
    const char* line9;
    uint8_t port;
  } cases[] = {{"0", 0}, {"256", 0}, {"257", 1}, {"2", 2}, {"x", 0}, {"", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line9);
    EXPECT_EQ(parse_drop_file(drop("5", c.line9), "info.1").comm_port, c.port);
  }
}

// Minutes keep a sign and wrap to 16 bits, so 65537 becomes 1. Leading blanks are skipped and any
// text after the number is ignored.
TEST(DropFile, MinutesTokenRules) {
  const struct {
    std::string content;
    int16_t minutes;
    const char* name;  // line 6 as read after the token
  } cases[] = {
      {drop("30"), 30, "Alice Smith"},
      {drop("  30 minutes left"), 30, "Alice Smith"},
      {drop("\t7"), 7, "Alice Smith"},
      {drop("65537"), 1, "Alice Smith"},
      {drop("-5"), -5, "Alice Smith"},
      // An empty line 5 takes its number from the next line, and every later line moves up.
      {"1\r\n3\r\nx\r\ny\r\n\r\n42\r\nBob\r\n", 42, "Bob"},
      {"1\r\n3\r\nx\r\ny\r\n", 0, ""},
      {"1\n3\nx\ny\n12\nLF Bob\n", 12, "LF Bob"},
      // A DOS file converted twice: CR CR LF is one line end.
      {"1\r\r\n3\r\r\nx\r\r\ny\r\r\n12\r\r\nBob\r\r\n", 12, "Bob"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    const DropFile d = parse_drop_file(c.content, "info.1");
    EXPECT_EQ(d.time_left, c.minutes);
    EXPECT_EQ(d.player_name, c.name);
  }
  try {
    parse_drop_file(drop("soon"), "info.1");
    ADD_FAILURE() << "expected invalid numeric format";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.code(), 106);
  }
}

TEST(DropFile, ShortFilesAndLongNames) {
  const DropFile d = parse_drop_file("1\r\n3\r\nx\r\ny\r\n10\r\nAl\r\n" + std::string(40, 'z'), "");
  EXPECT_EQ(d.name_part1, std::string(30, 'Z'));
  EXPECT_EQ(d.name_part2, "");
  EXPECT_EQ(d.comm_port, 0);  // missing line 9: local
  EXPECT_EQ(d.driver_line, "");
  // The driver line is kept as written, lower case included.
  EXPECT_EQ(parse_drop_file(drop("5", "1", "fossil"), "").driver_line, "fossil");
}

// Only the exact text "STATUS ON" counts, with or without its line end. Lower case, a trailing
// space or a missing seventh line all leave the bar off.
TEST(NodeFile, StatusOnOnlyForTheExactSeventhLine) {
  const std::string six = "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n";
  EXPECT_TRUE(parse_node_file(six + "STATUS ON\r\n").status_on);
  EXPECT_TRUE(parse_node_file(six + "STATUS ON").status_on);
  EXPECT_FALSE(parse_node_file(six + "STATUS OFF\r\n").status_on);
  EXPECT_FALSE(parse_node_file(six + "status on\r\n").status_on);
  EXPECT_FALSE(parse_node_file(six + "STATUS ON \r\n").status_on);
  EXPECT_FALSE(parse_node_file(six).status_on);
}

}  // namespace
}  // namespace mox
