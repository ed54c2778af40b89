// mox-stress: the real program under load and faults.
//
//   mox-stress --mox PATH --source DIR [--nodes N] [--visits N] [--kills N]
//              [--one-drop-per-prompt] [--seed N] [--mounts DIR,DIR...]
//              [--parts crowd,kills,drops,castle,money,locks]
//
// Prints one summary line per part (many nodes at once, kill -9 at random
// moments, the line dropped at every prompt, the whole castle with its deeds
// between players, kills between the writes of the changes that move money
// between player.dat and mox.pd, twelve or more nodes taking one lock while
// its holders are killed; all six unless --parts names some) and exits 0
// only when nothing was lost.
//
// With --mounts (folders that all show one share, as machines mount a
// board's folder) the board is made in the share and node N plays through
// mount (N - 1) mod their number: with two, odd nodes through the first and
// even nodes through the second.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "stress/parts.h"

namespace {

std::vector<std::string> split_at_commas(const std::string& text) {
  std::vector<std::string> items;
  for (std::string rest = text; !rest.empty();) {
    const std::size_t comma = rest.find(',');
    items.push_back(rest.substr(0, comma));
    rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
  }
  return items;
}

const std::map<std::string, bool (*)(const mox::stress::Settings&)> kParts{
    {"crowd", mox::stress::crowd_part}, {"kills", mox::stress::kill_part},
    {"drops", mox::stress::drop_part},  {"castle", mox::stress::castle_part},
    {"money", mox::stress::money_part}, {"locks", mox::stress::lock_part}};

}  // namespace

int main(int argc, char** argv) {
  mox::stress::Settings s;
  std::vector<std::string> parts{"crowd", "kills", "drops", "castle", "money", "locks"};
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
    } else if (arg == "--mounts") {
      s.mounts = split_at_commas(value), ++i;
    } else if (arg == "--parts") {
      parts = split_at_commas(value), ++i;
    } else if (arg == "--one-drop-per-prompt") {
      s.every_drop = false;
    } else {
      std::fprintf(stderr, "mox-stress: unknown argument %s\n", arg.c_str());
      return 2;
    }
  }
  const bool known_parts = std::all_of(parts.begin(), parts.end(),
                                       [](const std::string& p) { return kParts.contains(p); });
  if (s.mox.empty() || s.source.empty() || s.nodes < 1 || s.visits < 1 || s.kills < 0 ||
      parts.empty() || !known_parts) {
    std::fprintf(stderr,
                 "usage: %s --mox PATH --source DIR [--nodes N] [--visits N] [--kills N] "
                 "[--one-drop-per-prompt] [--seed N] [--mounts DIR,DIR...] "
                 "[--parts crowd,kills,drops,castle,money,locks]\n",
                 argv[0]);
    return 2;
  }
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  bool all_kept = true;
  for (const std::string& part : parts)
    all_kept = kParts.at(part)(s) && all_kept;
  return all_kept ? 0 : 1;
}
