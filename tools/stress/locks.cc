// Locks alone, hard: twelve or more nodes (mox-lock-holder, beside
// mox-stress) take player.dat's lock again and again, through the board's
// mounts, while a holder is killed (SIGKILL) every 2 to 4 seconds, most often
// while it holds the lock, and started again. Each hold's start and end are
// logged on the machine's monotonic clock; no two holds may overlap, a killed
// hold ending at its kill. Every stale lock is broken by a waiter (the holds
// go on), no holder ever finds its lock lost, and nothing is left behind.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "harness/launcher.h"
#include "platform/clock.h"
#include "platform/lock_file.h"
#include "stress/board.h"
#include "stress/draws.h"
#include "stress/parts.h"

namespace mox::stress {

namespace {

constexpr int kMinimumNodes = 12;

long long now_ns() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

std::string beside_this_program(const std::string& name) {
  char self[4096] = {};
  const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
  std::string path = n > 0 ? std::string(self, static_cast<std::size_t>(n)) : std::string();
  return path.substr(0, path.rfind('/') + 1) + name;
}

struct Hold {
  long long start = 0, end = 0;
  long pid = 0;
};

// A holder on each node, each started again when killed.
class Holders {
 public:
  Holders(std::string holder, const Board& board, int nodes, uint64_t seed)
      : holder_(std::move(holder)), board_(board), log_(board.log() + ".holds"), serial_(seed) {
    for (int node = 1; node <= nodes; ++node)
      running_[node] = start(node);
  }

  const std::string& log() const { return log_; }
  const std::map<long, long long>& killed_at() const { return killed_at_; }

  // The holder of the moment, by the process its lock names; `any` when
  // none holds it.
  int holding_node(int any) const {
    int node = any;
    std::istringstream token(testing::read_file(board_.host() + "player.daX"));
    std::string mox_word, host;
    long holding = 0;
    if (token >> mox_word >> host >> holding) {
      for (const auto& [n, pid] : running_)
        if (pid == holding) node = n;
    }
    return node;
  }

  // Kills the holder on `node` (SIGKILL) and starts another there.
  void kill_and_restart(int node, std::vector<std::string>& problems) {
    const pid_t victim = running_[node];
    ::kill(victim, SIGKILL);
    killed_at_[victim] = now_ns();
    if (testing::wait_exit(victim) != 128 + SIGKILL)
      problems.push_back("holder " + std::to_string(victim) + " had ended before its kill");
    running_[node] = start(node);
  }

  // Ends every holder with SIGTERM; each must end well.
  void stop(std::vector<std::string>& problems) {
    for (const auto& [node, pid] : running_)
      ::kill(pid, SIGTERM);
    for (const auto& [node, pid] : running_) {
      const int exit_code = testing::wait_exit(pid);
      // One started just before the end may take the signal before its handler.
      const bool ended_by_it = exit_code == 128 + SIGTERM;
      if (!ended_by_it && exit_code != 0)
        problems.push_back("holder on node " + std::to_string(node) + " failed (see above)");
    }
  }

 private:
  pid_t start(int node) {
    testing::ChildSetup setup;
    setup.argv = {holder_, board_.host_for(node) + "player.dat", log_, std::to_string(++serial_)};
    return testing::launch(setup);
  }

  std::string holder_;
  const Board& board_;
  std::string log_;
  uint64_t serial_;
  std::map<int, pid_t> running_;  // node -> holder
  std::map<long, long long> killed_at_;
};

// For the run's length, every 2 to 4 seconds: kills the holder of the moment
// (any holder when none holds the lock) and starts another. Answers the
// number of kills.
int run_kills(Holders& holders, int nodes, std::chrono::seconds run_for, Draws& draws,
              std::vector<std::string>& problems) {
  const auto pick = [&](int n) { return draws.pick(n); };
  const auto until = std::chrono::steady_clock::now() + run_for;
  int kills = 0;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000 + pick(2001)));
    holders.kill_and_restart(holders.holding_node(1 + pick(nodes)), problems);
    ++kills;
  }
  return kills;
}

// The holds the log shows, a killed hold ending at its kill, and whether
// any two overlap.
struct HoldTally {
  std::vector<Hold> holds;
  int killed_holding = 0, overlaps = 0;

  void read(const std::string& log, const std::map<long, long long>& killed_at,
            std::vector<std::string>& problems) {
    std::map<long, Hold> open;
    std::ifstream events(log);
    for (std::string line; std::getline(events, line);) {
      std::istringstream fields(line);
      std::string what;
      Hold event;
      long long at = 0;
      fields >> what >> event.pid >> at;
      if (what == "start") {
        event.start = at;
        open[event.pid] = event;
      } else if (what == "end" && open.contains(event.pid)) {
        Hold hold = open[event.pid];
        hold.end = at;
        holds.push_back(hold);
        open.erase(event.pid);
      }
    }
    for (auto& [pid, hold] : open) {
      const auto killed = killed_at.find(pid);
      if (killed == killed_at.end()) {
        problems.push_back("a hold of " + std::to_string(pid) + " never ended");
        continue;
      }
      hold.end = killed->second;
      holds.push_back(hold);
      ++killed_holding;
    }
  }

  void check_overlaps(std::vector<std::string>& problems) {
    std::sort(holds.begin(), holds.end(),
              [](const Hold& a, const Hold& b) { return a.start < b.start; });
    long long latest_end = 0;
    long latest_pid = 0;
    for (const Hold& h : holds) {
      if (h.start < latest_end) {
        ++overlaps;
        if (problems.size() < 20) {
          problems.push_back("holds of " + std::to_string(latest_pid) + " and " +
                             std::to_string(h.pid) + " overlap by " +
                             std::to_string((latest_end - h.start) / 1000) + " us");
        }
      }
      if (h.end > latest_end) {
        latest_end = h.end;
        latest_pid = h.pid;
      }
    }
  }
};

}  // namespace

bool lock_part(const Settings& s) {
  const int nodes = std::max(s.nodes, kMinimumNodes);
  const std::string holder = beside_this_program("mox-lock-holder");
  if (::access(holder.c_str(), X_OK) != 0) {
    std::printf("stress locks: %s is missing: FAILED\n", holder.c_str());
    return false;
  }
  const std::vector<std::string> names(static_cast<std::size_t>(nodes), "Holder");
  Board board(s.source, {"Holder"}, names, s.mounts);
  Draws draws(s.seed * 1'299'709);
  std::vector<std::string> problems;
  Holders holders(holder, board, nodes, s.seed * 1000);

  const auto run_for = std::chrono::seconds(std::max(10, s.visits));
  const int kills = run_kills(holders, nodes, run_for, draws, problems);
  holders.stop(problems);
  // A lock the last kill left is broken here, as the next node would.
  {
    SystemClock clock;
    FileLock last(board.host() + "player.dat", clock);
  }

  HoldTally tally;
  tally.read(holders.log(), holders.killed_at(), problems);
  tally.check_overlaps(problems);
  for (const std::string& l : leftovers(board))
    problems.push_back(l + " left behind");

  std::printf(
      "stress locks: %d nodes taking player.daX for %lld s, %zu holds, %d holders killed (%d "
      "while holding, each lock then broken as stale): %d overlapping holds, no lock lost, "
      "nothing left behind: %s\n",
      nodes, static_cast<long long>(run_for.count()), tally.holds.size(), kills,
      tally.killed_holding, tally.overlaps, problems.empty() ? "OK" : "FAILED");
  for (std::size_t i = 0; i < problems.size() && i < 20; ++i)
    std::printf("  %s\n", problems[i].c_str());
  return problems.empty();
}

}  // namespace mox::stress
