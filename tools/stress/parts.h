// The three parts of `make stress`; each prints its summary line and says
// whether nothing was lost.
#pragma once

#include <string>

namespace mox::stress {

struct Settings {
  std::string mox;     // the program
  std::string source;  // the source tree, for the module's files
  int nodes = 16;
  int visits = 30;
  int kills = 300;
  bool every_drop = true;  // each way of dropping the line at each prompt; else one
  uint64_t seed = 1;
};

bool crowd_part(const Settings& settings);
bool kill_part(const Settings& settings);
bool drop_part(const Settings& settings);

}  // namespace mox::stress
