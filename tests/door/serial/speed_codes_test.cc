/*
 * Table tests for three pure conversions: FOSSIL speed codes in standard and extended form, UART
 * divisors, and line control values. Each row pairs inputs with the value expected, including
 * out-of-range inputs that must fall back.
 */
#include "door/serial/speed_codes.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

TEST(SpeedCodesTest, FossilSpeedCodesInBothForms) {
  struct Row {
    int32_t speed;
    uint8_t standard;
    uint8_t extended;
    bool marker;  // in the extended form
  };
  // Rows bracket each boundary by one, for example 9600 and 9601, or 38400 and 38401. Above 38400,
  // only the extended form differs and sets the marker; 2000, 0 and negative speeds fall back to
  // the 19200 code.
  const Row rows[] = {
      {300, 0x43, 0x43, false},   {600, 0x63, 0x63, false},   {1200, 0x83, 0x83, false},
      {2400, 0xA3, 0xA3, false},  {4800, 0xC3, 0xC3, false},  {9600, 0xE3, 0xE3, false},
      {9601, 0x03, 0x03, false},  {14400, 0x03, 0x03, false}, {19200, 0x03, 0x03, false},
      {19201, 0x23, 0x23, false}, {38400, 0x23, 0x23, false}, {38401, 0x43, 0x63, true},
      {57600, 0x43, 0x63, true},  {57601, 0x63, 0x83, true},  {76800, 0x63, 0x83, true},
      {76801, 0x83, 0x83, true},  {115200, 0x83, 0x83, true}, {2000, 0x03, 0x03, false},
      {0, 0x03, 0x03, false},     {-9600, 0x03, 0x03, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.speed);
    const FossilSpeedCode standard = fossil_speed_code(row.speed, false);
    EXPECT_EQ(standard.al, row.standard);
    EXPECT_FALSE(standard.extended);
    const FossilSpeedCode extended = fossil_speed_code(row.speed, true);
    EXPECT_EQ(extended.al, row.extended);
    EXPECT_EQ(extended.extended, row.marker);
  }
}

TEST(SpeedCodesTest, DivisorsAndTheSpeedClamp) {
  // Each divisor is 115200 divided by the speed, for example 115200 / 2400 = 48. Speeds below 300
  // clamp to 384 and speeds above 115200 clamp to 1; 76800 gives 2, not 1.
  const std::pair<int32_t, uint16_t> rows[] = {
      {2400, 48}, {9600, 12},  {19200, 6}, {38400, 3}, {57600, 2}, {115200, 1},
      {100, 384}, {230400, 1}, {300, 384}, {0, 384},   {-1, 384},  {14400, 8},
      {76800, 2}, {1200, 96},  {110, 384}, {28800, 4},
  };
  for (const auto& [speed, divisor] : rows) {
    SCOPED_TRACE(speed);
    EXPECT_EQ(uart_divisor(speed), divisor);
  }
}

TEST(SpeedCodesTest, LineControlValues) {
  struct Row {
    int data;
    char parity;
    int stop;
    uint8_t value;
  };
  // The last rows check fallbacks: 9 data bits, an unknown parity letter, lowercase 'n' and 3 stop
  // bits all give the 8N1 value.
  const Row rows[] = {
      {8, 'N', 1, 0x03}, {7, 'E', 2, 0x1E}, {5, 'O', 1, 0x08}, {6, 'M', 2, 0x2D}, {7, 'S', 1, 0x3A},
      {9, 'N', 1, 0x03}, {4, 'E', 1, 0x1B}, {8, 'x', 1, 0x03}, {8, 'n', 3, 0x03},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::string(1, row.parity) + std::to_string(row.data) + std::to_string(row.stop));
    EXPECT_EQ(line_control_value(row.data, row.parity, row.stop), row.value);
  }
}

}  // namespace
}  // namespace mox
