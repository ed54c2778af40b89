// The whole castle at once: in every round three nodes in four play a visit
// of errands (the Royal Assassin's deeds done to each other, the treasury,
// thoughts at the fire pit, the graveyard, prayers and candles), while the
// fourth node's character rests, out of the game, and is the one the deeds
// land on. Some visits are killed (kill -9) or lose their line at a prompt
// inside those places. Between rounds the run plays the host: it takes the
// characters out of the game, raises the dead and fills purses, then checks
// every record against what the visits saw: the figures a whole visit ended
// with, what a cut-short visit had already paid, the deeds done to a resting
// character, the contracts stored, replaced and carried out, and mox.fir.
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>

#include "stress/board.h"
#include "stress/castle_caller.h"
#include "stress/castle_checks.h"
#include "stress/castle_round.h"
#include "stress/parts.h"
#include "stress/round_check.h"

namespace mox::stress {

namespace {

using Kind = Errand::Kind;
using Outcome = Deed::Outcome;

constexpr int32_t kPurse = 50'000'000;
constexpr int16_t kCharm = 2'000;  // far from 0, so no loss is cut short at 0
constexpr int16_t kForestFights = 20'000;

// The host between visits: out of the game unless playing now, the dead
// raised, purses and forest fights filled.
void play_host(const Board& board, int nodes, int round) {
  std::vector<PlayerRecord> players = board.players();
  for (PlayerRecord& p : players) {
    for (int node = 1; node <= nodes; ++node) {
      if (p.name.str() != character(node)) continue;
      p.online = plays(node, round) ? 1 : 0;
      if (p.dead != 0) {
        p.dead = 0;
        p.hit_points = p.max_hit_points;
      }
      if (p.gold < kPurse / 2) p.gold = kPurse;
      if (p.forest_fights < kForestFights / 4) p.forest_fights = kForestFights;
    }
  }
  board.write_players(players);
  // The host writes each node's drop file afresh for every visit: a visit
  // that ended in death left 0 minutes in it.
  for (int node = 1; node <= nodes; ++node)
    testing::write_file(board.host() + "info." + std::to_string(node), board.drop_file(node));
}

// The characters as the run starts them: charm, purses and forest fights far
// from running out.
void first_stats(const Board& board) {
  std::vector<PlayerRecord> players = board.players();
  for (PlayerRecord& p : players) {
    if (!p.name.str().starts_with("Castle ")) continue;
    p.level = 1;
    p.charm = kCharm;
    p.gold = kPurse;
    p.forest_fights = kForestFights;
    p.skill_points[2] = 5;  // a thief: the graveyard's fresh dirt can be found
  }
  board.write_players(players);
}

// The board's records as a round found them or left them.
struct Records {
  explicit Records(const Board& board) : players(board.players()), visitors(board.visitors()) {}
  std::vector<PlayerRecord> players;
  std::map<std::string, VisitorRecord> visitors;
};

// What the rounds add up to: the summary line's figures, what the checks at
// the end compare the files with, and the problems found.
struct CastleTally {
  int visits = 0, cut = 0, kills = 0, drops = 0, over_time = 0, late_visits = 0;
  int deaths = 0, rites = 0, looks = 0, treasury_visits = 0;
  int stored_during_visit = 0, carried_out = 0;
  std::map<char, int> done_of, refused_of, cut_short_of;      // deeds by key
  std::map<std::string, std::pair<int, int>> carried_out_of;  // at least, at most
  std::map<std::string, ThoughtSeen> thoughts;
  std::vector<std::string> problems;

  // A round's problem, kept while fewer than `at_most` are: the summary
  // lists the first ones.
  void add(int round, const std::string& problem, std::size_t at_most) {
    if (problems.size() < at_most)
      problems.push_back("round " + std::to_string(round) + ": " + problem);
  }

  // Counts one visit once it has ended; answers it for the round's check.
  Visited count_visit(CastleCaller& c, const Round& round) {
    c.finish();
    ++visits;
    // A dropped line ends the visit as the host expects (exit 0), with
    // nothing saved but what was already written.
    const bool was_killed = round.killed.contains(&c) && c.exit_code == 128 + SIGKILL;
    const bool was_dropped = round.hung_up.contains(&c);
    const bool was_cut = was_killed || was_dropped;
    if (was_cut) ++cut;
    if (was_killed) ++kills;
    if (was_dropped) ++drops;
    if (c.exit_code != 0 && !was_killed) {
      add(round.number,
          c.name() + " exit " + std::to_string(c.exit_code) + " after '" +
              c.seen.substr(c.seen.size() > 300 ? c.seen.size() - 300 : 0) + "'",
          20);
    }
    if (c.lost()) add(round.number, c.name() + ": " + c.problem, 20);
    if (c.died) ++deaths;
    for (const Errand& e : c.errands()) {
      if (e.kind == Kind::kPray || e.kind == Kind::kCandle) ++rites;
      if (e.kind == Kind::kLook) ++looks;
      if (e.kind == Kind::kDeposit || e.kind == Kind::kWithdraw) ++treasury_visits;
    }
    for (const Deed& d : c.deeds) {
      if (d.outcome == Outcome::kDone) ++done_of[d.key];
      if (d.outcome == Outcome::kRefused) ++refused_of[d.key];
      if (d.outcome == Outcome::kCutShort) ++cut_short_of[d.key];
    }
    for (const Thought& t : c.thoughts) {
      ThoughtSeen& seen = thoughts[t.text];
      seen.writer = c.name();
      seen.round = round.number;
      seen.confirmed = t.confirmed;
    }
    return {&c, was_cut};
  }

  // Counts the round's visits and checks every record and mox.fir against
  // what they saw.
  void count_round(const Round& round, const Board& board, const Records& before) {
    if (!round.in_time) ++over_time;
    if (round.late_caller != nullptr) ++late_visits;
    std::map<std::string, Visited> visited;
    for (CastleCaller* c : round.castle_callers)
      visited[c->name()] = count_visit(*c, round);
    const Records now(board);
    const RoundCheck check =
        check_round(before.players, before.visitors, now.players, now.visitors, visited);
    stored_during_visit += check.stored_during_visit;
    for (const auto& [name, range] : check.carried_out) {
      carried_out_of[name].first += range.first;
      carried_out_of[name].second += range.second;
      carried_out += range.first;
    }
    for (const std::string& p : check.problems)
      add(round.number, p, 40);
    std::vector<std::string> thought_problems;
    check_thoughts(board, thoughts, thought_problems);
    for (const std::string& p : thought_problems)
      add(round.number, p, 40);
  }
};

}  // namespace

bool castle_part(const Settings& s) {
  const int nodes = std::min(s.nodes, 26);
  std::vector<std::string> names;
  for (int node = 1; node <= nodes; ++node)
    names.push_back(character(node));
  std::vector<std::string> players = names;
  players.push_back("Bystander");
  Board board(s.source, players, names, s.mounts);
  first_stats(board);
  Draws draws(s.seed * 7919);
  CastleTally tally;
  std::vector<std::unique_ptr<CastleCaller>> all_callers;
  int serial = 0;
  for (int number = 0; number < s.visits; ++number) {
    play_host(board, nodes, number);
    const Records before(board);
    Round round = set_up_round(s, board, nodes, number, draws, serial);
    run_round(round);
    tally.count_round(round, board, before);
    for (auto& c : round.callers)
      all_callers.emplace_back(static_cast<CastleCaller*>(c.release()));
  }

  const EndCheck end =
      check_news_and_mail(board, names, all_callers, tally.carried_out_of, tally.problems);
  for (const PlayerRecord& p : board.players()) {
    if (p.name.str() == "Bystander" && p.raw != board.original("Bystander").raw)
      tally.problems.push_back("the bystander's record changed");
  }
  int waiting = 0;
  for (const auto& [name, v] : board.visitors())
    waiting += v.assassin_message.empty() ? 0 : 1;
  std::vector<std::string> left;
  for (const std::string& p : end_of_run_problems(board, nodes, left))
    tally.problems.push_back(p);
  const std::vector<std::string>& problems = tally.problems;
  const int thought_count = static_cast<int>(tally.thoughts.size());

  std::printf(
      "stress castle: %d nodes x %d rounds = %d visits (a quarter of the characters resting each "
      "round, %d of them coming into the game late, while deeds were on their way), %d cut short "
      "inside the castle (%d kill -9 just after an answer, %d lines "
      "dropped), %d rounds over the time-out; deeds done/refused/cut short: insults %d/%d/%d, "
      "contracts %d/%d/%d, changes of sex %d/%d/%d, disfigurements %d/%d/%d; %d contracts "
      "bought while the victim was in a visit of his own, %d carried out, %d waiting in mox.pd; "
      "every record checked against its visit and the "
      "deeds done to it after every round; %d thoughts (mox.fir the newest %zu, whole), %d rites "
      "in the temple, "
      "%d looks in the graveyard, %d at the treasury, %d deaths; %d mail messages, %zu news "
      "items, all whole; %zu files left behind: %s\n",
      nodes, s.visits, tally.visits, tally.late_visits, tally.cut, tally.kills, tally.drops,
      tally.over_time, tally.done_of['I'], tally.refused_of['I'], tally.cut_short_of['I'],
      tally.done_of['A'], tally.refused_of['A'], tally.cut_short_of['A'], tally.done_of['C'],
      tally.refused_of['C'], tally.cut_short_of['C'], tally.done_of['D'], tally.refused_of['D'],
      tally.cut_short_of['D'], tally.stored_during_visit, tally.carried_out, waiting, thought_count,
      kThoughtsKept, tally.rites, tally.looks, tally.treasury_visits, tally.deaths, end.mails,
      end.news_items, left.size(), problems.empty() ? "OK" : "FAILED");
  if (const std::size_t stand_ins = mount_stand_ins(board); stand_ins > 0)
    std::printf("  %zu .fuse_hidden stand-ins of the mount, not counted\n", stand_ins);
  for (std::size_t i = 0; i < problems.size() && i < 40; ++i)
    std::printf("  %s\n", problems[i].c_str());
  return problems.empty();
}

}  // namespace mox::stress
