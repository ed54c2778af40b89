/*
 * Checks read_door_settings, which reads two host files from one directory into a single
 * DoorSettings: node<N>.dat, whose seventh line sets the status bar's colours, and info.<N>, which
 * gives the mode, minutes, names, port, speed and driver. The fixture's files() writes both files
 * into a temporary directory with fixed filler lines, so each test changes only the lines it is
 * about.
 */
#include "door/door_settings.h"

#include <gtest/gtest.h>

#include "base/ending.h"
#include "harness/files.h"

namespace mox {
namespace {

using testing::write_file;

struct DoorSettingsTest : ::testing::Test {
  void files(const std::string& node, const std::string& line7, const std::string& line9,
             const std::string& speed, const std::string& speed_override,
             const std::string& driver) {
    write_file(host + "node" + node + ".dat", "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n" + line7 + "\r\n");
    write_file(host + "info." + node,
               "x\r\n3\r\nx\r\nx\r\n30\r\nAlice\r\nalice\r\nof the vale\r\n" + line9 + "\r\n" +
                   speed + "\r\n" + speed_override + "\r\n" + driver + "\r\n\r\n");
  }

  testing::TempDir dir;
  std::string host = dir.path() + "/";
};

TEST_F(DoorSettingsTest, TheTwoFilesGiveTheStatusBarTheTimeAndTheLine) {
  files("1", "STATUS ON", "2", "2400", "0", "FOSSIL");
  const DoorSettings s = read_door_settings(host, "1");
  EXPECT_EQ(s.player_name, "Alice");
  EXPECT_EQ(s.name_part1, "ALICE");
  EXPECT_EQ(s.name_part2, "OF THE VALE");
  EXPECT_EQ(s.node, 1);
  EXPECT_EQ(s.status_fg, 8);
  EXPECT_EQ(s.status_bg, 4);
  EXPECT_EQ(s.time_left, 30);
  EXPECT_EQ(s.mode_code, 3);
  EXPECT_EQ(s.comm_port, 2);
  EXPECT_FALSE(s.local_mode());
  EXPECT_EQ(s.port_speed, 2400);
  EXPECT_EQ(s.driver_kind, DriverKind::kFossil);
}

// Node "259" is shown as 3 (259 mod 256), and its port 256 wraps to 0, which is local. "fossil"
// and "FOSSIL " both give the internal UART; only the exact "FOSSIL" gives kFossil. An override of
// 19200 replaces the speed of 2400, while "0" keeps it.
TEST_F(DoorSettingsTest, NodeColoursSpeedAndDriverAsTables) {
  const struct {
    const char* node;
    const char* line7;
    const char* line9;
    const char* speed_override;
    const char* driver;
    uint8_t shown_node;
    int fg, bg;
    bool local;
    int32_t speed;
    DriverKind kind;
  } rows[] = {
      {"3", "STATUS OFF", "1", "19200", "fossil", 3, 0, 0, false, 19200, DriverKind::kInternalUart},
      {"259", "", "256", "0", "FOSSIL ", 3, 0, 0, true, 2400, DriverKind::kInternalUart},
      {"12", "STATUS ON", "257", "0", "FOSSIL", 12, 8, 4, false, 2400, DriverKind::kFossil},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.node);
    files(r.node, r.line7, r.line9, "2400", r.speed_override, r.driver);
    const DoorSettings s = read_door_settings(host, r.node);
    EXPECT_EQ(s.node, r.shown_node);
    EXPECT_EQ(s.status_fg, r.fg);
    EXPECT_EQ(s.status_bg, r.bg);
    EXPECT_EQ(s.local_mode(), r.local);
    EXPECT_EQ(s.port_speed, r.speed);
    EXPECT_EQ(s.driver_kind, r.kind);
  }
}

TEST_F(DoorSettingsTest, AMissingFileIsARuntimeError) {
  EXPECT_THROW(read_door_settings(host, "7"), RuntimeError);
  // A node file with no info.7 beside it still fails.
  write_file(host + "node7.dat", "\r\n");
  EXPECT_THROW(read_door_settings(host, "7"), RuntimeError);
}

}  // namespace
}  // namespace mox
