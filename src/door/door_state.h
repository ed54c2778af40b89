// The door layer's state for one run, as start-up leaves it and the output,
// input, status bar and sysop keys change it.
#pragma once

#include <cstdint>

#include "base/text.h"
#include "door/colour_ops.h"
#include "door/serial/serial_driver.h"
#include "platform/clock.h"

namespace mox {

struct DoorState {
  bool local_mode = false;
  bool help_line_shown = false;
  uint8_t comm_port = 0;
  int32_t port_speed = 0;
  int32_t port_speed_override = 0;
  int16_t time_left = 0;    // minutes granted by the host
  int16_t time_adjust = 0;  // the sysop's F7/F8
  TimeOfDay start_time;
  Text name_part1;
  Text name_part2;
  uint8_t mode_code = 0;
  int status_fg = 7;
  int status_bg = 1;
  uint8_t status_node = 1;
  RemoteColours remote;  // the caller's colours as last sent
  int local_fg = 7;
  int local_bg = 0;
  bool colour_apply = false;
  bool ansi_local = false;
  bool stacking_enabled = false;
  Text stacked_input;
  bool in_chat = false;
  bool key_from_caller = false;
  int16_t min_minutes = 1;
  DriverKind driver_kind = DriverKind::kInternalUart;
  bool port_open = false;
};

}  // namespace mox
