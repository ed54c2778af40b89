// Money moved between player.dat and mox.pd, killed between its writes: in
// every round three characters in four visit the treasury (a deposit, a
// withdrawal) and one of them buys a contract on the fourth, who rests and
// meets it at his next arrival. Most visits are killed (SIGKILL, through the
// mox-kill-at-write library beside the program) just before a change of
// their own to player.dat, mox.pd or a change note, picked at random: inside
// a contract's purchase, a contract carried out, or a visit's save. After
// each round a clerk's visit runs, as the next caller on the board would,
// and every character's purse and treasury must be exactly as before the
// visit (less the price of a contract stored) or as the visit ended; every
// contract stored was paid and every one paid stored; a contract met killed
// its victim and was taken out, or neither.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <random>

#include "stress/board.h"
#include "stress/castle_caller.h"
#include "stress/parts.h"
#include "stress/run.h"

namespace mox::stress {

namespace {

constexpr int kCharacters = 4;
constexpr int kClerkNode = kCharacters + 1;
constexpr int32_t kPurse = 50'000'000;
// A visit makes 9 to about 30 changes to the chosen files (a contract's
// purchase, one carried out and the save take 9 each): most kills fall
// inside one of them.
constexpr int kKillRange = 16;

std::string character(int node) {
  return std::string("Money ") + static_cast<char>('A' + node - 1);
}

bool plays(int node, int round) {
  return (node + round) % kCharacters != 0;
}

std::string kill_library(const std::string& mox) {
  const std::size_t slash = mox.rfind('/');
  return (slash == std::string::npos ? std::string(".") : mox.substr(0, slash)) +
         "/libmox-kill-at-write.so";
}

// The host between rounds: the dead raised, purses filled, drop files afresh.
void play_host(const Board& board) {
  std::vector<PlayerRecord> players = board.players();
  for (PlayerRecord& p : players) {
    if (p.dead != 0) {
      p.dead = 0;
      p.hit_points = p.max_hit_points;
    }
    if (p.gold < kPurse / 2) p.gold = kPurse;
    p.forest_fights = 1000;
    p.level = 1;
  }
  board.write_players(players);
  for (int node = 1; node <= kClerkNode; ++node)
    write_file(board.host() + "info." + std::to_string(node), board.drop_file(node));
}

struct Tally {
  int visits = 0, killed = 0, whole = 0, contracts_stored = 0, contracts_unbought = 0,
      carried_out = 0, contracts_waiting = 0;
};

}  // namespace

bool money_part(const Settings& s) {
  const std::string library = kill_library(s.mox);
  if (::access(library.c_str(), R_OK) != 0) {
    std::printf("stress money: %s is missing: FAILED\n", library.c_str());
    return false;
  }
  std::vector<std::string> names;
  for (int node = 1; node <= kCharacters; ++node)
    names.push_back(character(node));
  std::vector<std::string> node_players = names;
  node_players.push_back("Clerk");
  Board board(s.source, node_players, node_players, s.mounts);
  std::mt19937_64 random(s.seed * 104'729);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  const char* asan = std::getenv("ASAN_OPTIONS");
  const std::string asan_options = std::string(asan ? asan : "") + ":verify_asan_link_order=0";

  std::vector<std::string> problems;
  Tally tally;
  int serial = 0;
  for (int round = 0; round < s.visits; ++round) {
    play_host(board);
    const std::vector<PlayerRecord> before = board.players();
    const std::map<std::string, VisitorRecord> before_visitors = board.visitors();
    std::string resting;
    std::vector<int> playing;
    for (int node = 1; node <= kCharacters; ++node) {
      if (plays(node, round)) {
        playing.push_back(node);
      } else {
        resting = character(node);
      }
    }
    // From the second round on, the resting character has a record in
    // mox.pd and one buyer offers for him.
    const int buyer = round > 0 ? playing[static_cast<std::size_t>(pick(3))] : 0;
    std::vector<std::unique_ptr<Caller>> callers;
    std::vector<CastleCaller*> visits;
    std::vector<int> kill_at;
    for (const int node : playing) {
      std::vector<Errand> errands;
      Errand money;
      money.kind = pick(3) == 0 ? Errand::Kind::kWithdraw : Errand::Kind::kDeposit;
      money.amount = money.kind == Errand::Kind::kDeposit ? 1000 + pick(100'000) : 1 + pick(5'000);
      errands.push_back(money);
      if (node == buyer) {
        Errand contract;
        contract.kind = Errand::Kind::kDeed;
        contract.key = 'A';
        contract.victim = resting;
        contract.words = "Contract " + std::to_string(++serial) + " by " + character(node);
        errands.insert(errands.begin() + pick(2), contract);
      }
      auto caller = std::make_unique<CastleCaller>(
          s.mox, board.host_for(node), board.module_for(node), node, character(node), errands,
          s.seed * 7'919 + static_cast<uint64_t>(round) * 31 + static_cast<uint64_t>(node));
      caller->log_path = board.log();
      // Two visits in three are killed at one of their changes.
      kill_at.push_back(pick(3) == 0 ? 0 : 1 + pick(kKillRange));
      if (kill_at.back() > 0) {
        caller->env = {{"LD_PRELOAD", library},
                       {"MOX_KILL_AT_WRITE", std::to_string(kill_at.back())},
                       {"MOX_KILL_FILES", "player.dat,mox.pd,mox.intent"},
                       {"ASAN_OPTIONS", asan_options}};
      }
      visits.push_back(caller.get());
      callers.push_back(std::move(caller));
    }
    run_visits(callers, RunOptions{});
    // The next caller on the board: whatever the killed ones left, it finishes.
    std::vector<std::unique_ptr<Caller>> clerk;
    clerk.push_back(std::make_unique<CastleCaller>(
        s.mox, board.host_for(kClerkNode), board.module_for(kClerkNode), kClerkNode, "Clerk",
        std::vector<Errand>{}, s.seed + static_cast<uint64_t>(round)));
    run_visits(clerk, RunOptions{});
    if (clerk[0]->exit_code != 0)
      problems.push_back("round " + std::to_string(round) + ": the clerk's visit failed");

    const std::vector<PlayerRecord> now = board.players();
    const std::map<std::string, VisitorRecord> now_visitors = board.visitors();
    const auto visitor = [](const std::map<std::string, VisitorRecord>& all,
                            const std::string& name) {
      const auto it = all.find(name);
      return it == all.end() ? VisitorRecord{} : it->second;
    };
    const auto problem = [&](const std::string& text) {
      if (problems.size() < 40) problems.push_back("round " + std::to_string(round) + ": " + text);
    };
    for (std::size_t i = 0; i < visits.size(); ++i) {
      CastleCaller& c = *visits[i];
      c.finish();
      ++tally.visits;
      const bool killed = c.exit_code == 128 + SIGKILL;
      tally.killed += killed ? 1 : 0;
      tally.whole += c.exit_code == 0 ? 1 : 0;
      if (!killed && c.exit_code != 0) problem(c.name() + " exit " + std::to_string(c.exit_code));
      if (c.lost()) problem(c.name() + ": " + c.problem);
      const std::size_t index = static_cast<std::size_t>(playing[i] - 1);
      // The contract is stored or not: it was paid exactly when it was.
      int32_t paid = 0;
      for (const Deed& d : c.deeds) {
        if (d.key != 'A' || d.outcome == Deed::Outcome::kNotAsked) continue;
        const bool stored = visitor(now_visitors, d.victim).assassin_message.str() == d.words;
        if (stored) {
          paid += d.price;
          ++tally.contracts_stored;
        } else {
          ++tally.contracts_unbought;
          if (d.outcome == Deed::Outcome::kDone) problem(c.name() + "'s contract is not stored");
        }
      }
      const PlayerRecord& was = before[index];
      const PlayerRecord& is = now[index];
      const int32_t was_treasury = visitor(before_visitors, c.name()).treasury;
      const int32_t is_treasury = visitor(now_visitors, c.name()).treasury;
      const bool unsaved = is.gold == was.gold - paid && is_treasury == was_treasury;
      const bool saved =
          c.final_stats && is.gold == c.final_stats->gold && is_treasury == c.final_stats->treasury;
      // A visit that met a contract at its arrival ends there, its figures
      // untouched.
      const bool whole_as_arrived = c.exit_code == 0 && !c.final_stats && unsaved;
      if (!(saved || whole_as_arrived || (killed && unsaved))) {
        problem(c.name() + ": gold " + std::to_string(is.gold) + " treasury " +
                std::to_string(is_treasury) + ", before " + std::to_string(was.gold) + " / " +
                std::to_string(was_treasury) + " less " + std::to_string(paid) +
                (c.final_stats ? ", the visit ended with " + std::to_string(c.final_stats->gold) +
                                     " / " + std::to_string(c.final_stats->treasury)
                               : std::string()) +
                (killed ? " (killed at change " + std::to_string(kill_at[i]) + ")" : ""));
      }
      // A contract waiting at the arrival: met and dead, or neither.
      const std::string waiting = visitor(before_visitors, c.name()).assassin_message.str();
      if (!waiting.empty()) {
        const std::string left = visitor(now_visitors, c.name()).assassin_message.str();
        const bool dead = is.dead == PlayerRecord::kDead;
        if (dead && left.empty()) {
          ++tally.carried_out;
        } else if (dead || left != waiting || (c.exit_code == 0 && !killed)) {
          problem(c.name() + (dead ? " is dead" : " is alive") + " and holds the contract '" +
                  left + "' (was '" + waiting + "')");
        }
      }
    }
    for (const std::string& p : check_whole_files(board, kClerkNode))
      problem(p);
    for (const std::string& l : leftovers(board))
      if (l.find("mox.intent") != std::string::npos) problem(l + " left after the clerk's visit");
  }
  for (const auto& [name, v] : board.visitors())
    tally.contracts_waiting += v.assassin_message.empty() ? 0 : 1;
  // One whole visit on every node: the killed ones' locks are broken and
  // nothing of theirs stays.
  std::vector<std::unique_ptr<Caller>> last;
  for (int node = 1; node <= kClerkNode; ++node)
    last.push_back(std::make_unique<CastleCaller>(
        s.mox, board.host_for(node), board.module_for(node), node,
        node == kClerkNode ? "Clerk" : character(node), std::vector<Errand>{}, s.seed + 99));
  play_host(board);
  run_visits(last, RunOptions{});
  for (const auto& c : last)
    if (c->exit_code != 0) problems.push_back("a visit after the kills failed");
  std::vector<std::string> left;
  for (const std::string& p : end_of_run_problems(board, kClerkNode, left))
    problems.push_back(p);

  std::printf(
      "stress money: %d visits to the treasury and the Royal Assassin, %d killed at one of "
      "their changes to player.dat, mox.pd and change notes, %d whole; %d contracts stored and "
      "paid, %d neither, %d carried out with the victim dead, %d waiting; every purse and "
      "treasury exact after the next visit: %s\n",
      tally.visits, tally.killed, tally.whole, tally.contracts_stored, tally.contracts_unbought,
      tally.carried_out, tally.contracts_waiting, problems.empty() ? "OK" : "FAILED");
  for (std::size_t i = 0; i < problems.size() && i < 40; ++i)
    std::printf("  %s\n", problems[i].c_str());
  return problems.empty();
}

}  // namespace mox::stress
