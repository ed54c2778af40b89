// The parts of `make stress`; each prints its summary line and says
// whether nothing was lost.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mox::stress {

struct Settings {
  std::string mox;     // the program
  std::string source;  // the source tree, for the module's files
  int nodes = 16;
  int visits = 30;
  int kills = 300;
  bool every_drop = true;  // each way of dropping the line at each prompt; else one
  uint64_t seed = 1;
  // Folders that all show one share: the board is made there and the nodes
  // take turns at them (node 1 the first, node 2 the second, ...).
  std::vector<std::string> mounts;
};

bool crowd_part(const Settings& settings);
bool kill_part(const Settings& settings);
bool drop_part(const Settings& settings);
bool castle_part(const Settings& settings);
bool money_part(const Settings& settings);
bool lock_part(const Settings& settings);

}  // namespace mox::stress
