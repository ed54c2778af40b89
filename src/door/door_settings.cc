/*
 * Merges the node and drop files into DoorSettings, choosing colours, speed and driver kind.
 */
#include "door/door_settings.h"

#include "base/numbers.h"
#include "door/drop_file.h"

namespace mox {

DoorSettings read_door_settings(const std::string& host_dir, const std::string& node) {
  const NodeSettings node_file = read_node_file(host_dir, node);
  const DropFile drop = read_drop_file(host_dir, node);
  DoorSettings settings;
  settings.player_name = drop.player_name;
  settings.name_part1 = drop.name_part1;
  settings.name_part2 = drop.name_part2;
  // The node the host started the program for, kept in 8 bits like the port.
  settings.node = static_cast<uint8_t>(text_to_int(node));
  // With STATUS ON the bar is colour 8 on 4; otherwise both are 0, black on black.
  settings.status_fg = node_file.status_on ? 8 : 0;
  settings.status_bg = node_file.status_on ? 4 : 0;
  settings.time_left = drop.time_left;
  settings.mode_code = drop.mode_code;
  settings.comm_port = drop.comm_port;
  // A non-zero override wins: an override of 19200 over a speed of 2400 gives 19200.
  settings.port_speed = drop.port_speed_override != 0 ? drop.port_speed_override : drop.port_speed;
  // Only a line of exactly FOSSIL selects the FOSSIL driver; any other line selects the internal
  // UART.
  settings.driver_kind =
      drop.driver_line == "FOSSIL" ? DriverKind::kFossil : DriverKind::kInternalUart;
  settings.driver_line = drop.driver_line;
  return settings;
}

}  // namespace mox
