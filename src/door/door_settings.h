// Start-up's reading of the host's two files for one node: what the door
// needs from the node file and the drop file, in the form the rooms of the
// door take it.
#pragma once

#include <cstdint>
#include <string>

#include "base/text.h"
#include "door/serial/serial_driver.h"

namespace mox {

struct DoorSettings {
  Text player_name;  // the caller's name in the host's player file
  // The status bar: the caller's name (upper-cased, each part at most 30
  // characters), the node in 8 bits, and readable colours only with
  // "STATUS ON" (otherwise black on black).
  Text name_part1;
  Text name_part2;
  uint8_t node = 1;
  int status_fg = 0;
  int status_bg = 0;
  int16_t time_left = 0;  // minutes the host grants
  // 3: the caller starts in the status bar's colours.
  uint8_t mode_code = 0;
  // The caller's line: port 0 is a local visit.
  uint8_t comm_port = 0;
  int32_t port_speed = 0;  // line 11 when not 0, else line 10
  DriverKind driver_kind = DriverKind::kInternalUart;
  Text driver_line;

  bool local_mode() const { return comm_port == 0; }
};

// Reads HOSTDIR/node<N>.dat and HOSTDIR/info.<N>; a file that cannot be read
// or an invalid line 5 throws RuntimeError.
DoorSettings read_door_settings(const std::string& host_dir, const std::string& node);

}  // namespace mox
