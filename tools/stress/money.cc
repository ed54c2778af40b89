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
#include <cstdlib>
#include <map>
#include <memory>

#include "stress/board.h"
#include "stress/castle_caller.h"
#include "stress/draws.h"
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
    testing::write_file(board.host() + "info." + std::to_string(node), board.drop_file(node));
}

// How a visit is killed: the library preloaded into it and its settings.
struct KillSetup {
  std::string library;
  std::string asan_options;  // the sanitizers' runtime would refuse a library loaded before it
};

// One round: the callers of the three characters that play, where each is
// killed (0: not), and the one who rests.
struct MoneyRound {
  int number = 0;
  std::string resting;
  std::vector<int> playing;  // their nodes
  std::vector<std::unique_ptr<Caller>> callers;
  std::vector<CastleCaller*> visits;  // the same callers
  std::vector<int> kill_at;
  bool clerk_ended_well = false;
};

// A visit to the treasury (a deposit, or a withdrawal one time in three),
// and for the buyer a contract on the resting character before or after it.
std::vector<Errand> errands_for(int node, bool buyer, const std::string& resting, Draws& draws,
                                int& serial) {
  std::vector<Errand> errands;
  Errand money;
  money.kind = draws.pick(3) == 0 ? Errand::Kind::kWithdraw : Errand::Kind::kDeposit;
  money.amount =
      money.kind == Errand::Kind::kDeposit ? 1000 + draws.pick(100'000) : 1 + draws.pick(5'000);
  errands.push_back(money);
  if (buyer) {
    Errand contract;
    contract.kind = Errand::Kind::kDeed;
    contract.key = 'A';
    contract.victim = resting;
    contract.words = "Contract " + std::to_string(++serial) + " by " + character(node);
    errands.insert(errands.begin() + draws.pick(2), contract);
  }
  return errands;
}

// The round's callers: from the second round on, the resting character has
// a record in mox.pd and one buyer offers for him. Two visits in three are
// killed at one of their changes.
MoneyRound set_up_round(const Settings& s, const Board& board, int number, Draws& draws,
                        int& serial, const KillSetup& kill) {
  MoneyRound round;
  round.number = number;
  for (int node = 1; node <= kCharacters; ++node) {
    if (plays(node, number)) {
      round.playing.push_back(node);
    } else {
      round.resting = character(node);
    }
  }
  const int buyer = number > 0 ? round.playing[static_cast<std::size_t>(draws.pick(3))] : 0;
  for (const int node : round.playing) {
    auto caller = std::make_unique<CastleCaller>(
        s.mox, board.host_for(node), board.module_for(node), node, character(node),
        errands_for(node, node == buyer, round.resting, draws, serial),
        s.seed * 7'919 + static_cast<uint64_t>(number) * 31 + static_cast<uint64_t>(node));
    caller->log_path = board.log();
    round.kill_at.push_back(draws.pick(3) == 0 ? 0 : 1 + draws.pick(kKillRange));
    if (round.kill_at.back() > 0) {
      caller->env = {{"LD_PRELOAD", kill.library},
                     {"MOX_KILL_AT_WRITE", std::to_string(round.kill_at.back())},
                     {"MOX_KILL_FILES", "player.dat,mox.pd,mox.intent"},
                     {"ASAN_OPTIONS", kill.asan_options}};
    }
    round.visits.push_back(caller.get());
    round.callers.push_back(std::move(caller));
  }
  return round;
}

// The round's visits, then the next caller on the board, the clerk:
// whatever the killed ones left, his visit finishes.
void run_round(MoneyRound& round, const Settings& s, const Board& board) {
  run_visits(round.callers, RunOptions{});
  std::vector<std::unique_ptr<Caller>> clerk;
  clerk.push_back(std::make_unique<CastleCaller>(
      s.mox, board.host_for(kClerkNode), board.module_for(kClerkNode), kClerkNode, "Clerk",
      std::vector<Errand>{}, s.seed + static_cast<uint64_t>(round.number)));
  run_visits(clerk, RunOptions{});
  round.clerk_ended_well = clerk[0]->exit_code == 0;
}

VisitorRecord visitor_of(const std::map<std::string, VisitorRecord>& all, const std::string& name) {
  const auto it = all.find(name);
  return it == all.end() ? VisitorRecord{} : it->second;
}

// The board's records as a round found them or left them.
struct Records {
  explicit Records(const Board& board) : players(board.players()), visitors(board.visitors()) {}
  std::vector<PlayerRecord> players;
  std::map<std::string, VisitorRecord> visitors;
};

// What the rounds add up to, and the problems found.
struct MoneyTally {
  int visits = 0, killed = 0, whole = 0, contracts_stored = 0, contracts_unbought = 0,
      carried_out = 0, contracts_waiting = 0;
  std::vector<std::string> problems;

  void add(int round, const std::string& text) {
    if (problems.size() < 40) problems.push_back("round " + std::to_string(round) + ": " + text);
  }

  // The round after the clerk's visit: every visit checked, every file whole,
  // no change note left.
  void check_round(const MoneyRound& round, const Board& board, const Records& before) {
    if (!round.clerk_ended_well)
      problems.push_back("round " + std::to_string(round.number) + ": the clerk's visit failed");
    const Records now(board);
    for (std::size_t i = 0; i < round.visits.size(); ++i)
      check_visit(*round.visits[i], round, static_cast<std::size_t>(round.playing[i] - 1),
                  round.kill_at[i], before, now);
    for (const std::string& p : check_whole_files(board, kClerkNode))
      add(round.number, p);
    for (const std::string& l : leftovers(board))
      if (l.find("mox.intent") != std::string::npos)
        add(round.number, l + " left after the clerk's visit");
  }

  // One visit: its contract stored exactly when paid, its purse and
  // treasury as before it (less a contract stored) or as it ended, and a
  // contract waiting at its arrival met with the victim dead, or neither.
  void check_visit(CastleCaller& c, const MoneyRound& round, std::size_t index, int kill_at,
                   const Records& before, const Records& now) {
    c.finish();
    ++visits;
    const bool was_killed = c.exit_code == 128 + SIGKILL;
    killed += was_killed ? 1 : 0;
    whole += c.exit_code == 0 ? 1 : 0;
    if (!was_killed && c.exit_code != 0)
      add(round.number, c.name() + " exit " + std::to_string(c.exit_code));
    if (c.lost()) add(round.number, c.name() + ": " + c.problem);
    const int32_t paid = paid_contracts(c, round, now);
    const PlayerRecord& was = before.players[index];
    const PlayerRecord& is = now.players[index];
    const int32_t was_treasury = visitor_of(before.visitors, c.name()).treasury;
    const int32_t is_treasury = visitor_of(now.visitors, c.name()).treasury;
    const bool unsaved = is.gold == was.gold - paid && is_treasury == was_treasury;
    const bool saved =
        c.final_stats && is.gold == c.final_stats->gold && is_treasury == c.final_stats->treasury;
    // A visit that met a contract at its arrival ends there, its figures
    // untouched.
    const bool whole_as_arrived = c.exit_code == 0 && !c.final_stats && unsaved;
    if (!(saved || whole_as_arrived || (was_killed && unsaved))) {
      add(round.number,
          c.name() + ": gold " + std::to_string(is.gold) + " treasury " +
              std::to_string(is_treasury) + ", before " + std::to_string(was.gold) + " / " +
              std::to_string(was_treasury) + " less " + std::to_string(paid) +
              (c.final_stats ? ", the visit ended with " + std::to_string(c.final_stats->gold) +
                                   " / " + std::to_string(c.final_stats->treasury)
                             : std::string()) +
              (was_killed ? " (killed at change " + std::to_string(kill_at) + ")" : ""));
    }
    const std::string waiting = visitor_of(before.visitors, c.name()).assassin_message.str();
    if (!waiting.empty()) {
      const std::string left = visitor_of(now.visitors, c.name()).assassin_message.str();
      const bool dead = is.dead == PlayerRecord::kDead;
      if (dead && left.empty()) {
        ++carried_out;
      } else if (dead || left != waiting || (c.exit_code == 0 && !was_killed)) {
        add(round.number, c.name() + (dead ? " is dead" : " is alive") +
                              " and holds the contract '" + left + "' (was '" + waiting + "')");
      }
    }
  }

  // What the visit paid for contracts: a contract is stored or not, and was
  // paid exactly when it was.
  int32_t paid_contracts(const CastleCaller& c, const MoneyRound& round, const Records& now) {
    int32_t paid = 0;
    for (const Deed& d : c.deeds) {
      if (d.key != 'A' || d.outcome == Deed::Outcome::kNotAsked) continue;
      const bool stored = visitor_of(now.visitors, d.victim).assassin_message.str() == d.words;
      if (stored) {
        paid += d.price;
        ++contracts_stored;
      } else {
        ++contracts_unbought;
        if (d.outcome == Deed::Outcome::kDone)
          add(round.number, c.name() + "'s contract is not stored");
      }
    }
    return paid;
  }
};

// One whole visit on every node: the killed ones' locks are broken and
// nothing of theirs stays.
void run_last_visits(const Settings& s, const Board& board, std::vector<std::string>& problems) {
  std::vector<std::unique_ptr<Caller>> last;
  for (int node = 1; node <= kClerkNode; ++node)
    last.push_back(std::make_unique<CastleCaller>(
        s.mox, board.host_for(node), board.module_for(node), node,
        node == kClerkNode ? "Clerk" : character(node), std::vector<Errand>{}, s.seed + 99));
  play_host(board);
  run_visits(last, RunOptions{});
  for (const auto& c : last)
    if (c->exit_code != 0) problems.push_back("a visit after the kills failed");
}

}  // namespace

bool money_part(const Settings& s) {
  const std::string library = kill_library(s.mox);
  if (::access(library.c_str(), R_OK) != 0) {
    std::printf("stress money: %s is missing: FAILED\n", library.c_str());
    return false;
  }
  std::vector<std::string> node_players;
  for (int node = 1; node <= kCharacters; ++node)
    node_players.push_back(character(node));
  node_players.push_back("Clerk");
  Board board(s.source, node_players, node_players, s.mounts);
  Draws draws(s.seed * 104'729);
  const char* asan = std::getenv("ASAN_OPTIONS");
  const KillSetup kill{library, std::string(asan ? asan : "") + ":verify_asan_link_order=0"};

  MoneyTally tally;
  int serial = 0;
  for (int number = 0; number < s.visits; ++number) {
    play_host(board);
    const Records before(board);
    MoneyRound round = set_up_round(s, board, number, draws, serial, kill);
    run_round(round, s, board);
    tally.check_round(round, board, before);
  }
  for (const auto& [name, v] : board.visitors())
    tally.contracts_waiting += v.assassin_message.empty() ? 0 : 1;
  std::vector<std::string>& problems = tally.problems;
  run_last_visits(s, board, problems);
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
