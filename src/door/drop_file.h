// The host's node file and drop file for one node, as the door reads them at
// start-up. Parsing is separate from reading so the rules are tested as tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"

namespace mox {

struct NodeSettings {
  bool status_on = false;  // line 7 is exactly "STATUS ON"
};

struct DropFile {
  uint8_t mode_code = 0;            // line 2
  int16_t time_left = 0;            // line 5: minutes the host grants
  Text player_name;                 // line 6
  Text name_part1;                  // line 7, upper-cased, at most 30 characters
  Text name_part2;                  // line 8, likewise
  uint8_t comm_port = 0;            // line 9: 0 = local
  int32_t port_speed = 0;           // line 10
  int32_t port_speed_override = 0;  // line 11: used when not 0
  Text driver_line;                 // line 12: "FOSSIL" or anything else
};

NodeSettings parse_node_file(std::string_view content);

// Throws RuntimeError (invalid numeric format) when line 5 holds no number.
DropFile parse_drop_file(std::string_view content, const std::string& path_for_errors);

// Reads the two files of `node` from `host_dir` (a prefix ending in "/").
NodeSettings read_node_file(const std::string& host_dir, const std::string& node);
DropFile read_drop_file(const std::string& host_dir, const std::string& node);

std::string drop_file_path(const std::string& host_dir, const std::string& node);

}  // namespace mox
