// mox-stress: the real program under load and faults.
//
//   mox-stress --mox PATH --source DIR [--nodes N] [--visits N] [--kills N]
//              [--one-drop-per-prompt] [--seed N]
//
// Prints one summary line per part (many nodes at once, kill -9 at random
// moments, the line dropped at every prompt) and exits 0 only when nothing
// was lost.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "stress/parts.h"

int main(int argc, char** argv) {
  mox::stress::Settings s;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : "";
    if (arg == "--mox") {
      s.mox = value, ++i;
    } else if (arg == "--source") {
      s.source = value, ++i;
    } else if (arg == "--nodes") {
      s.nodes = std::atoi(value), ++i;
    } else if (arg == "--visits") {
      s.visits = std::atoi(value), ++i;
    } else if (arg == "--kills") {
      s.kills = std::atoi(value), ++i;
    } else if (arg == "--seed") {
      s.seed = std::strtoull(value, nullptr, 10), ++i;
    } else if (arg == "--one-drop-per-prompt") {
      s.every_drop = false;
    } else {
      std::fprintf(stderr, "mox-stress: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  if (s.mox.empty() || s.source.empty() || s.nodes < 1 || s.visits < 1 || s.kills < 0) {
    std::fprintf(stderr,
                 "usage: %s --mox PATH --source DIR [--nodes N] [--visits N] [--kills N] "
                 "[--one-drop-per-prompt] [--seed N]\n",
                 argv[0]);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const bool crowd = mox::stress::crowd_part(s);
  const bool kills = mox::stress::kill_part(s);
  const bool drops = mox::stress::drop_part(s);
  return crowd && kills && drops ? 0 : 1;
}
