// kill -9 at random moments: a few nodes at a time start a visit and each is
// killed at a moment of its own, half of them inside the end of the visit
// (after its last key, while the records are written). Afterwards every
// record is as before the visit or as after it, every file whole, and a
// lock left by a killed node is broken by the next visit, which completes.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>

#include "stress/board.h"
#include "stress/parts.h"
#include "stress/run.h"

namespace mox::stress {

namespace {

constexpr int kNodes = 4;
// A lock is broken as stale after about 3 s; a visit that had to break
// locks may last this much longer than an ordinary one for each.
constexpr long kStaleBreakLimitMs = 4'000;

using Clock = Caller::Clock;

long ms_between(Clock::time_point a, Clock::time_point b) {
  return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

bool is_lock(const std::string& name) {
  return name.ends_with("player.daX") || name.ends_with("mox.pX");
}

VisitPlan plan_for(int node, int batch) {
  VisitPlan plan;
  plan.deposit = 2 + (node * 17 + batch * 5) % 89;
  plan.buy = (node + batch) % 2 == 1;
  plan.smite = (node + batch) % 7 == 0;
  return plan;
}

// The record is the one from before the visit, or the one the visit wrote.
bool before_or_after(const PlayerRecord& now, const PlayerRecord& before, const Caller& c) {
  if (now.raw == before.raw) return true;
  const int32_t deposit = c.deposited ? c.plan.deposit : 0;
  const int32_t spent = c.bought ? c.price_paid : 0;
  return now.bank == before.bank + deposit && now.gold == before.gold - deposit - spent &&
         now.skill_uses[1] == before.skill_uses[1] + (c.bought ? 1 : 0);
}

// How long a whole visit lasts, and its end (from its last key).
struct VisitLength {
  long visit_ms = 3000, end_ms = 30;
};

// A batch: a visit on each of the first nodes, each to be killed at a
// moment of its own, half of them inside the end of the visit.
struct Batch {
  int number = 0;
  std::vector<std::unique_ptr<Caller>> callers;
  std::vector<Clock::duration> kill_after;
  std::vector<bool> at_end;
};

Batch set_up_batch(const Settings& s, const Board& board, int number, int kills_so_far,
                   const VisitLength& length, std::mt19937_64& random) {
  Batch batch;
  batch.number = number;
  const int count = std::min(kNodes, s.kills - kills_so_far);
  for (int i = 0; i < count; ++i) {
    batch.at_end.push_back((kills_so_far + i) % 2 == 1);
    const long range = batch.at_end[i] ? length.end_ms : length.visit_ms;
    batch.kill_after.push_back(
        std::chrono::microseconds(std::uniform_int_distribution<long>(0, range * 1000)(random)));
    batch.callers.push_back(
        caller_on(s, board, i + 1, plan_for(i + 1, number), s.seed + number * 10 + i));
  }
  return batch;
}

// Each end on its own (the kills make them collide): every caller is killed
// once its moment has come, counted from its start or from its last key.
void run_batch(Batch& batch) {
  RunOptions options;
  options.on_pass = [&](std::vector<std::unique_ptr<Caller>>& cs) {
    const auto now = Clock::now();
    for (std::size_t i = 0; i < cs.size(); ++i) {
      Caller& c = *cs[i];
      if (c.exit_code >= 0) continue;
      if (c.parked()) c.release();
      const bool released = c.released_at != Clock::time_point{};
      const auto from = batch.at_end[i] ? c.released_at : c.started_at;
      if ((!batch.at_end[i] || released) && now - from >= batch.kill_after[i])
        ::kill(c.pid(), SIGKILL);
    }
  };
  run_visits(batch.callers, options);
}

// What the batches add up to, and the problems found.
struct KillTally {
  int kills = 0, in_end = 0, exited_first = 0, stale_locks = 0, recoveries = 0, recovery_runs = 0;
  long slowest_recovery_ms = 0;
  std::vector<std::string> problems;

  // Every record as before the batch or as its visit left it, every file
  // whole; answers the locks the killed nodes left.
  int check_batch(const Batch& batch, const Board& board, const std::vector<std::string>& names,
                  const std::vector<PlayerRecord>& before) {
    const std::string prefix = "batch " + std::to_string(batch.number) + ": ";
    for (std::size_t i = 0; i < batch.callers.size(); ++i) {
      const Caller& c = *batch.callers[i];
      ++kills;
      if (batch.at_end[i]) ++in_end;
      if (c.exit_code == 0) ++exited_first;
      if (c.lost()) problems.push_back("node " + std::to_string(i + 1) + ": " + c.problem);
      const std::vector<PlayerRecord> now = board.players();
      if (now.size() != before.size() || !before_or_after(now[i], before[i], c)) {
        problems.push_back(prefix + names[i] +
                           "'s record is neither as before nor as after the visit");
      }
    }
    for (const std::string& p : check_whole_files(board, kNodes))
      problems.push_back(prefix + p);
    int locks = 0;
    for (const std::string& l : leftovers(board))
      locks += is_lock(l) ? 1 : 0;
    return locks;
  }

  // The next visit finds the dead nodes' `locks` (player.dat's, mox.pd's or
  // both) and breaks each in turn, taking at most the stale limit longer
  // than a whole visit for each; none stays.
  void check_recovery(const Settings& s, const Board& board, int batch, int locks,
                      const VisitLength& length) {
    const std::string prefix = "batch " + std::to_string(batch) + ": ";
    stale_locks += locks;
    ++recovery_runs;
    std::vector<std::unique_ptr<Caller>> next;
    // The same visit as the first whole one, so its length compares.
    next.push_back(caller_on(s, board, 1, plan_for(1, 0), s.seed));
    run_visits(next, RunOptions{});
    const Caller& c = *next[0];
    // The lock may be met at the start of the visit or at its end: the
    // wait shows as the visit's length beyond an ordinary one.
    const long took = (ms_between(c.started_at, c.ended_at) - length.visit_ms) / locks;
    slowest_recovery_ms = std::max(slowest_recovery_ms, took);
    if (c.exit_code != 0 || took > kStaleBreakLimitMs) {
      problems.push_back(prefix + "the visit after a stale lock " +
                         (c.exit_code != 0 ? "failed" : "took " + std::to_string(took) + " ms"));
    } else {
      ++recoveries;
    }
    for (const std::string& l : leftovers(board))
      if (is_lock(l)) problems.push_back(prefix + l + " stays");
  }
};

// A whole visit first, for how long one lasts.
VisitLength measure_whole_visit(const Settings& s, const Board& board,
                                std::vector<std::string>& problems) {
  VisitLength length;
  std::vector<std::unique_ptr<Caller>> one;
  one.push_back(caller_on(s, board, 1, plan_for(1, 0), s.seed));
  run_visits(one, RunOptions{});
  if (one[0]->exit_code != 0) problems.push_back("the first whole visit failed");
  length.visit_ms = ms_between(one[0]->started_at, one[0]->ended_at);
  length.end_ms = std::max(5L, ms_between(one[0]->released_at, one[0]->ended_at));
  return length;
}

// One whole visit on every node: whatever the killed ones left (a
// temporary copy of a drop file) is gone afterwards.
void run_last_visits(const Settings& s, const Board& board, std::vector<std::string>& problems) {
  std::vector<std::unique_ptr<Caller>> last;
  for (int node = 1; node <= kNodes; ++node)
    last.push_back(caller_on(s, board, node, plan_for(node, 0), s.seed + node));
  run_visits(last, RunOptions{});
  for (const auto& c : last)
    if (c->exit_code != 0) problems.push_back("a visit after the kills failed");
}

}  // namespace

bool kill_part(const Settings& s) {
  std::vector<std::string> names;
  for (int node = 1; node <= kNodes; ++node)
    names.push_back("Killed " + std::to_string(node));
  Board board(s.source, names, names, s.mounts);
  std::mt19937_64 random(s.seed);
  KillTally tally;
  const VisitLength length = measure_whole_visit(s, board, tally.problems);

  for (int number = 1; tally.kills < s.kills; ++number) {
    const std::vector<PlayerRecord> before = board.players();
    Batch batch = set_up_batch(s, board, number, tally.kills, length, random);
    run_batch(batch);
    const int locks = tally.check_batch(batch, board, names, before);
    if (locks > 0) tally.check_recovery(s, board, number, locks, length);
  }
  std::vector<std::string>& problems = tally.problems;
  run_last_visits(s, board, problems);
  std::vector<std::string> left;
  for (const std::string& p : end_of_run_problems(board, kNodes, left))
    problems.push_back(p);

  std::printf(
      "stress kills: %d kill -9 (%d inside the end of a visit, %d came after the program had "
      "ended), %d nodes at a time: every record as before or as after, every file whole; %d "
      "stale locks left, all broken by the next visit in %d of %d cases (at most %ld ms longer "
      "than a visit without one, per lock); %zu files left "
      "behind: %s\n",
      tally.kills, tally.in_end, tally.exited_first, kNodes, tally.stale_locks, tally.recoveries,
      tally.recovery_runs, tally.slowest_recovery_ms, left.size(),
      problems.empty() ? "OK" : "FAILED");
  for (std::size_t i = 0; i < problems.size() && i < 20; ++i)
    std::printf("  %s\n", problems[i].c_str());
  return problems.empty();
}

}  // namespace mox::stress
