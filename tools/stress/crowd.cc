// Many nodes at once on one board: every node plays its visits in rounds, all
// nodes' ends released together, some nodes sharing one character.
#include <cstdio>
#include <map>
#include <set>

#include "stress/board.h"
#include "stress/parts.h"
#include "stress/run.h"

namespace mox::stress {

namespace {

// Every fourth node plays the one shared character; the others their own.
std::string player_of(int node) {
  return node % 4 == 0 ? "Shared One" : "Node " + std::to_string(node);
}

struct Sums {
  int64_t deposits = 0, spent = 0;
  int points = 0;
};

}  // namespace

bool crowd_part(const Settings& s) {
  std::vector<std::string> node_player, players;
  for (int node = 1; node <= s.nodes; ++node) {
    node_player.push_back(player_of(node));
    if (node % 4 != 0) players.push_back(player_of(node));
  }
  players.push_back("Shared One");
  players.push_back("Bystander");
  Board board(s.source, players, node_player, s.mounts);

  std::map<std::string, Sums> sums;
  std::vector<std::string> problems;
  int exits_zero = 0, over_time = 0, visits = 0, smites = 0;
  long slowest_end_ms = 0;
  for (int round = 0; round < s.visits; ++round) {
    std::vector<std::unique_ptr<Caller>> callers;
    for (int node = 1; node <= s.nodes; ++node) {
      VisitPlan plan;
      plan.deposit = 2 + (node * 31 + round * 7) % 97;
      plan.buy = (node + round) % 2 == 0;
      plan.smite = (node + round) % 5 == 0;
      callers.push_back(caller_on(s, board, node, plan, s.seed * 1'000'003 + round * 131 + node));
    }
    if (!run_visits(callers, RunOptions{})) ++over_time;
    for (int node = 1; node <= s.nodes; ++node) {
      const Caller& c = *callers[node - 1];
      ++visits;
      if (c.exit_code == 0) ++exits_zero;
      if (c.exit_code != 0 && !c.lost() && problems.size() < 5) {
        problems.push_back("node " + std::to_string(node) + " exit " + std::to_string(c.exit_code) +
                           " after '" +
                           c.seen.substr(c.seen.size() > 300 ? c.seen.size() - 300 : 0) + "'");
      }
      if (c.lost()) {
        if (problems.size() < 5)
          problems.push_back("node " + std::to_string(node) + ": " + c.problem + " after '" +
                             c.seen.substr(c.seen.size() > 300 ? c.seen.size() - 300 : 0) + "'");
      }
      if (c.exit_code == 0 && !c.lost()) {
        slowest_end_ms = std::max<long>(
            slowest_end_ms,
            std::chrono::duration_cast<std::chrono::milliseconds>(c.ended_at - c.released_at)
                .count());
      }
      if (c.smitten) ++smites;         // the news item goes out at once
      if (c.exit_code != 0) continue;  // a visit cut short saves nothing
      Sums& sum = sums[player_of(node)];
      if (c.deposited) sum.deposits += c.plan.deposit;
      if (c.bought) {
        sum.spent += c.price_paid;
        ++sum.points;
      }
    }
  }

  std::vector<std::string> left;
  for (const std::string& p : end_of_run_problems(board, s.nodes, left))
    problems.push_back(p);
  int exact = 0, own = 0;
  for (const PlayerRecord& p : board.players()) {
    const std::string name = p.name.str();
    if (name == "Shared One") continue;
    const PlayerRecord first = board.original(name);
    const Sums& sum = sums[name];
    if (name == "Bystander") {
      if (p.raw != first.raw) problems.push_back("the bystander's record changed");
      continue;
    }
    ++own;
    if (p.bank == first.bank + sum.deposits && p.gold == first.gold - sum.deposits - sum.spent &&
        p.skill_uses[1] == sum.points) {
      ++exact;
    } else {
      problems.push_back(name + ": bank " + std::to_string(p.bank) + " gold " +
                         std::to_string(p.gold) + " points " + std::to_string(p.skill_uses[1]) +
                         ", the visits wrote bank " + std::to_string(first.bank + sum.deposits) +
                         " gold " + std::to_string(first.gold - sum.deposits - sum.spent) +
                         " points " + std::to_string(sum.points));
    }
  }
  std::string news_problem;
  int smitten_items = 0;
  const std::vector<std::string> items = news_items(board, &news_problem);
  for (const std::string& item : items)
    if (item.find("was SMITTEN by a bank teller") != std::string::npos) ++smitten_items;
  if (smitten_items != smites) {
    problems.push_back(std::to_string(smites) + " news items posted, " +
                       std::to_string(smitten_items) + " found");
  }
  if (exits_zero != visits) {
    problems.push_back(std::to_string(visits - exits_zero) + " visits did not exit with 0");
  }

  std::printf(
      "stress crowd: %d nodes x %d visits = %d visits (%d nodes on their own character, %d "
      "sharing one), ends released together: %d exits 0, %d rounds over the 60 s time-out, "
      "slowest end %ld ms; player.dat %zu whole records, %d/%d own characters hold exactly "
      "their visits' sums; %zu news items, all whole, %d of them the %d the callers caused; "
      "%zu files left behind: %s\n",
      s.nodes, s.visits, visits, s.nodes - s.nodes / 4, s.nodes / 4, exits_zero, over_time,
      slowest_end_ms, board.players().size(), exact, own, items.size(), smitten_items, smites,
      left.size(), problems.empty() ? "OK" : "FAILED");
  if (const std::size_t stand_ins = mount_stand_ins(board); stand_ins > 0)
    std::printf("  %zu .fuse_hidden stand-ins of the mount, not counted\n", stand_ins);
  for (const std::string& p : problems)
    std::printf("  %s\n", p.c_str());
  return problems.empty();
}

}  // namespace mox::stress
