// Locks alone, hard: twelve or more nodes (mox-lock-holder, beside
// mox-stress) take player.dat's lock again and again, through the board's
// mounts, while a holder is killed (SIGKILL) every 2 to 4 seconds, most often
// while it holds the lock, and started again. Each hold's start and end are
// logged on the machine's monotonic clock; no two holds may overlap, a killed
// hold ending at its kill. Every stale lock is broken by a waiter (the holds
// go on), no holder ever finds its lock lost, and nothing is left behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <thread>

#include "platform/clock.h"
#include "platform/lock_file.h"
#include "stress/board.h"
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

pid_t start_holder(const std::string& holder, const std::string& data_file, const std::string& log,
                   uint64_t seed) {
  const pid_t child = ::fork();
  if (child == 0) {
    const std::string seed_text = std::to_string(seed);
    ::execl(holder.c_str(), holder.c_str(), data_file.c_str(), log.c_str(), seed_text.c_str(),
            nullptr);
    ::_exit(127);
  }
  return child;
}

struct Hold {
  long long start = 0, end = 0;
  long pid = 0;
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
  const std::string log = board.log() + ".holds";
  std::mt19937_64 random(s.seed * 1'299'709);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  std::map<int, pid_t> running;  // node -> holder
  std::map<long, long long> killed_at;
  std::vector<std::string> problems;
  uint64_t serial = s.seed * 1000;
  for (int node = 1; node <= nodes; ++node)
    running[node] = start_holder(holder, board.host_for(node) + "player.dat", log, ++serial);

  const auto run_for = std::chrono::seconds(std::max(10, s.visits));
  const auto until = std::chrono::steady_clock::now() + run_for;
  int kills = 0;
  while (std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2000 + pick(2001)));
    // The holder of the moment, by the process its lock names; any node when
    // none holds it.
    int node = 1 + pick(nodes);
    std::istringstream token(read_file(board.host() + "player.daX"));
    std::string mox_word, host;
    long holding = 0;
    if (token >> mox_word >> host >> holding) {
      for (const auto& [n, pid] : running)
        if (pid == holding) node = n;
    }
    const pid_t victim = running[node];
    ::kill(victim, SIGKILL);
    killed_at[victim] = now_ns();
    int status = 0;
    ::waitpid(victim, &status, 0);
    if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL))
      problems.push_back("holder " + std::to_string(victim) + " had ended before its kill");
    ++kills;
    running[node] = start_holder(holder, board.host_for(node) + "player.dat", log, ++serial);
  }
  for (const auto& [node, pid] : running)
    ::kill(pid, SIGTERM);
  for (const auto& [node, pid] : running) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // One started just before the end may take the signal before its handler.
    const bool ended_by_it = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    if (!ended_by_it && (!WIFEXITED(status) || WEXITSTATUS(status) != 0))
      problems.push_back("holder on node " + std::to_string(node) + " failed (see above)");
  }
  // A lock the last kill left is broken here, as the next node would.
  {
    SystemClock clock;
    FileLock last(board.host() + "player.dat", clock);
  }

  std::map<long, Hold> open;
  std::vector<Hold> holds;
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
  int killed_holding = 0;
  for (auto& [pid, hold] : open) {
    if (!killed_at.contains(pid)) {
      problems.push_back("a hold of " + std::to_string(pid) + " never ended");
      continue;
    }
    hold.end = killed_at[pid];
    holds.push_back(hold);
    ++killed_holding;
  }
  std::sort(holds.begin(), holds.end(),
            [](const Hold& a, const Hold& b) { return a.start < b.start; });
  int overlaps = 0;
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
  for (const std::string& l : leftovers(board))
    problems.push_back(l + " left behind");

  std::printf(
      "stress locks: %d nodes taking player.daX for %lld s, %zu holds, %d holders killed (%d "
      "while holding, each lock then broken as stale): %d overlapping holds, no lock lost, "
      "nothing left behind: %s\n",
      nodes, static_cast<long long>(run_for.count()), holds.size(), kills, killed_holding, overlaps,
      problems.empty() ? "OK" : "FAILED");
  for (std::size_t i = 0; i < problems.size() && i < 20; ++i)
    std::printf("  %s\n", problems[i].c_str());
  return problems.empty();
}

}  // namespace mox::stress
