// Many nodes at once on one board: every node plays its visits in rounds, all
// nodes' ends released together, some nodes sharing one character.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <utility>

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

// One round: every node's visit with a plan of its own.
std::vector<std::unique_ptr<Caller>> set_up_round(const Settings& s, const Board& board,
                                                  int round) {
  std::vector<std::unique_ptr<Caller>> callers;
  for (int node = 1; node <= s.nodes; ++node) {
    VisitPlan plan;
    plan.deposit = 2 + (node * 31 + round * 7) % 97;
    plan.buy = (node + round) % 2 == 0;
    plan.smite = (node + round) % 5 == 0;
    callers.push_back(caller_on(s, board, node, plan, s.seed * 1'000'003 + round * 131 + node));
  }
  return callers;
}

std::string last_seen(const Caller& c) {
  return c.seen.substr(c.seen.size() > 300 ? c.seen.size() - 300 : 0);
}

// What the visits add up to: each character's sums as the callers saw them
// saved, the news items they caused, and the problems found.
struct CrowdTally {
  std::map<std::string, Sums> sums;
  std::vector<std::string> problems;
  int exits_zero = 0, over_time = 0, visits = 0, smites = 0;
  long slowest_end_ms = 0;

  void count_visit(const Caller& c, int node) {
    ++visits;
    if (c.exit_code == 0) ++exits_zero;
    if (c.exit_code != 0 && !c.lost() && problems.size() < 5) {
      problems.push_back("node " + std::to_string(node) + " exit " + std::to_string(c.exit_code) +
                         " after '" + last_seen(c) + "'");
    }
    if (c.lost() && problems.size() < 5)
      problems.push_back("node " + std::to_string(node) + ": " + c.problem + " after '" +
                         last_seen(c) + "'");
    if (c.exit_code == 0 && !c.lost()) {
      slowest_end_ms = std::max<long>(
          slowest_end_ms,
          std::chrono::duration_cast<std::chrono::milliseconds>(c.ended_at - c.released_at)
              .count());
    }
    if (c.smitten) ++smites;       // the news item goes out at once
    if (c.exit_code != 0) return;  // a visit cut short saves nothing
    Sums& sum = sums[player_of(node)];
    if (c.deposited) sum.deposits += c.plan.deposit;
    if (c.bought) {
      sum.spent += c.price_paid;
      ++sum.points;
    }
  }

  // Every character of his own holds exactly his visits' sums; the shared
  // one is left out (his visits overlap) and the bystander is untouched.
  // Answers how many of how many own characters hold them.
  std::pair<int, int> check_sums(const Board& board) {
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
    return {exact, own};
  }

  // One news item for each smiting the callers caused; answers the items
  // and how many of them are of a smiting.
  std::pair<std::vector<std::string>, int> check_news(const Board& board) {
    std::string news_problem;  // reported by end_of_run_problems
    int smitten_items = 0;
    std::vector<std::string> items = news_items(board, &news_problem);
    for (const std::string& item : items)
      if (item.find("was SMITTEN by a bank teller") != std::string::npos) ++smitten_items;
    if (smitten_items != smites) {
      problems.push_back(std::to_string(smites) + " news items posted, " +
                         std::to_string(smitten_items) + " found");
    }
    return {std::move(items), smitten_items};
  }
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

  CrowdTally tally;
  for (int round = 0; round < s.visits; ++round) {
    std::vector<std::unique_ptr<Caller>> callers = set_up_round(s, board, round);
    if (!run_visits(callers, RunOptions{})) ++tally.over_time;
    for (int node = 1; node <= s.nodes; ++node)
      tally.count_visit(*callers[node - 1], node);
  }

  std::vector<std::string> left;
  for (const std::string& p : end_of_run_problems(board, s.nodes, left))
    tally.problems.push_back(p);
  const auto [exact, own] = tally.check_sums(board);
  const auto [items, smitten_items] = tally.check_news(board);
  if (tally.exits_zero != tally.visits) {
    tally.problems.push_back(std::to_string(tally.visits - tally.exits_zero) +
                             " visits did not exit with 0");
  }
  const std::vector<std::string>& problems = tally.problems;

  std::printf(
      "stress crowd: %d nodes x %d visits = %d visits (%d nodes on their own character, %d "
      "sharing one), ends released together: %d exits 0, %d rounds over the 60 s time-out, "
      "slowest end %ld ms; player.dat %zu whole records, %d/%d own characters hold exactly "
      "their visits' sums; %zu news items, all whole, %d of them the %d the callers caused; "
      "%zu files left behind: %s\n",
      s.nodes, s.visits, tally.visits, s.nodes - s.nodes / 4, s.nodes / 4, tally.exits_zero,
      tally.over_time, tally.slowest_end_ms, board.players().size(), exact, own, items.size(),
      smitten_items, tally.smites, left.size(), problems.empty() ? "OK" : "FAILED");
  if (const std::size_t stand_ins = mount_stand_ins(board); stand_ins > 0)
    std::printf("  %zu .fuse_hidden stand-ins of the mount, not counted\n", stand_ins);
  for (const std::string& p : problems)
    std::printf("  %s\n", p.c_str());
  return problems.empty();
}

}  // namespace mox::stress
