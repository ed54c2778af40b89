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
#include <random>
#include <set>

#include "data/player_file.h"
#include "platform/clock.h"
#include "stress/board.h"
#include "stress/castle_caller.h"
#include "stress/castle_checks.h"
#include "stress/parts.h"
#include "stress/run.h"

namespace mox::stress {

namespace {

using Kind = Errand::Kind;
using Outcome = Deed::Outcome;

constexpr int32_t kPurse = 50'000'000;
constexpr int16_t kCharm = 2'000;  // far from 0, so no loss is cut short at 0
constexpr int16_t kForestFights = 20'000;

std::string character(int node) {
  return std::string("Castle ") + static_cast<char>('A' + node - 1);
}

// Three nodes in four play in each round; which one rests moves round by round.
bool plays(int node, int round) {
  return (node + round) % 4 != 0;
}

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
    write_file(board.host() + "info." + std::to_string(node), board.drop_file(node));
}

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

// A visit's errands: two to five, a deed most often.
// A deed falls on `favourite` (unless empty or himself) one time in two.
std::vector<Errand> errands_for(std::mt19937_64& random, const std::string& name,
                                const std::vector<std::string>& resting,
                                const std::vector<std::string>& playing,
                                const std::string& favourite, int& serial) {
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  std::vector<Errand> errands;
  const int count = 2 + pick(4);
  for (int i = 0; i < count; ++i) {
    Errand e;
    const int draw = pick(20);
    const std::string number = std::to_string(++serial);
    if (draw < 8) {
      e.kind = Kind::kDeed;
      e.key = "IACD"[pick(4)];
      // Mostly a resting character; now and then one in a visit of his own,
      // whom the Royal Assassin refuses.
      std::vector<std::string> others;
      for (const std::string& p : playing)
        if (p != name) others.push_back(p);
      std::vector<std::string> out_of_game;
      for (const std::string& p : resting)
        if (p != name) out_of_game.push_back(p);
      if (!favourite.empty() && favourite != name && pick(2) == 0) {
        e.victim = favourite;
      } else if (!out_of_game.empty() && (others.empty() || pick(5) > 0)) {
        e.victim =
            out_of_game[static_cast<std::size_t>(pick(static_cast<int>(out_of_game.size())))];
      } else if (!others.empty()) {
        e.victim = others[static_cast<std::size_t>(pick(static_cast<int>(others.size())))];
      } else {
        continue;
      }
      if (e.key == 'I') e.words = "Insult " + number + " by " + name;
      // Half the contracts carry no message: stored as "-=-=-=-" alike.
      if (e.key == 'A' && pick(2) == 0) e.words = "Contract " + number + " by " + name;
    } else if (draw < 10) {
      e.kind = Kind::kDeposit;
      e.amount = 1000 + pick(100'000);
    } else if (draw < 11) {
      e.kind = Kind::kWithdraw;
      e.amount = 1 + pick(2'000);
    } else if (draw < 14) {
      e.kind = Kind::kThought;
      e.words = "Thought " + number + " of " + name;
    } else if (draw < 16) {
      e.kind = Kind::kLook;
    } else if (draw < 19) {
      e.kind = Kind::kPray;
    } else {
      e.kind = Kind::kCandle;
      e.key = "WBRGYIOS"[pick(8)];
    }
    errands.push_back(e);
  }
  return errands;
}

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
  std::mt19937_64 random(s.seed * 7919);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  std::vector<std::string> problems;
  std::vector<std::unique_ptr<CastleCaller>> all_callers;
  std::map<std::string, ThoughtSeen> thoughts;
  int serial = 0, visits = 0, kills = 0, drops = 0, cut = 0, over_time = 0, carried_out = 0;
  std::map<std::string, std::pair<int, int>> carried_out_of;  // at least, at most
  std::map<char, int> done_of, refused_of, cut_short_of;
  int deaths = 0, rites = 0, looks = 0, treasury_visits = 0, late_visits = 0;
  int stored_during_visit = 0;

  for (int round = 0; round < s.visits; ++round) {
    play_host(board, nodes, round);
    const std::vector<PlayerRecord> before_players = board.players();
    const std::map<std::string, VisitorRecord> before_visitors = board.visitors();
    std::vector<std::string> resting, playing;
    for (int node = 1; node <= nodes; ++node)
      (plays(node, round) ? playing : resting).push_back(character(node));

    // In every other round one resting character comes into the game late,
    // while deeds are on their way to him (half the deeds of the round aim
    // at him): the host marks him in the game (under player.dat's lock, as
    // the program itself changes records) and starts his visit. What reached
    // him before that is his; what comes after is refused, and a contract
    // waits for his next arrival.
    std::string late_one;
    if (round % 2 == 1 && !resting.empty()) {
      late_one = resting[static_cast<std::size_t>(pick(static_cast<int>(resting.size())))];
    }
    std::vector<std::unique_ptr<Caller>> callers;
    std::vector<CastleCaller*> castle_callers;
    for (int node = 1; node <= nodes; ++node) {
      if (!plays(node, round)) continue;
      auto caller = std::make_unique<CastleCaller>(
          s.mox, board.host_for(node), board.module_for(node), node, character(node),
          errands_for(random, character(node), resting, playing, late_one, serial),
          s.seed * 1'000'003 + static_cast<uint64_t>(round) * 131 + static_cast<uint64_t>(node));
      caller->log_path = board.log();
      castle_callers.push_back(caller.get());
      callers.push_back(std::move(caller));
    }
    CastleCaller* late_caller = nullptr;
    if (!late_one.empty()) {
      const std::string name = late_one;
      const int node = name.back() - 'A' + 1;
      auto caller = std::make_unique<CastleCaller>(
          s.mox, board.host_for(node), board.module_for(node), node, name,
          errands_for(random, name, resting, playing, "", serial),
          s.seed * 1'000'003 + static_cast<uint64_t>(round) * 131 + static_cast<uint64_t>(node));
      caller->log_path = board.log();
      // He comes once callers have found him and hold their yes to offers
      // on him until his arrival is over: when three hold, 0.3 s after the
      // first, or at the latest after a second.
      caller->start_after = std::chrono::seconds(1);
      const std::string player_file = board.host_for(node) + "player.dat";
      caller->before_start = [player_file, name] {
        SystemClock clock;
        update_player(player_file, name, clock, [](PlayerRecord& p) { p.online = 1; });
      };
      late_caller = caller.get();
      for (CastleCaller* buyer : castle_callers) {
        buyer->hold_offer = [late_caller, name](const std::string& victim) {
          return victim == name && late_caller->first_answer_at == Caller::Clock::time_point{} &&
                 late_caller->exit_code < 0;
        };
      }
      castle_callers.push_back(caller.get());
      callers.push_back(std::move(caller));
      ++late_visits;
    }
    // In every round one visit is killed just after it answers a prompt,
    // while the program does what the answer asked, and in every other round
    // another loses its line at a prompt, now and then halfway through a line.
    std::map<CastleCaller*, Caller::Clock::duration> kill_delay;
    const auto any_caller = [&] {
      return castle_callers[static_cast<std::size_t>(
          pick(static_cast<int>(castle_callers.size())))];
    };
    if (!castle_callers.empty()) {
      CastleCaller* killed_one = any_caller();
      killed_one->kill_after(2 + pick(50));
      kill_delay[killed_one] = std::chrono::microseconds(pick(4000));
    }
    if (round % 2 == 0 && castle_callers.size() > 1) {
      CastleCaller* dropped_one = any_caller();
      if (!kill_delay.contains(dropped_one)) dropped_one->stop_at(2 + pick(50), pick(2) == 0);
    }
    RunOptions options;
    std::set<Caller*> killed, hung_up;
    Caller::Clock::time_point first_hold{};
    options.on_pass = [&](std::vector<std::unique_ptr<Caller>>& cs) {
      const auto now = Caller::Clock::now();
      if (late_caller != nullptr && !late_caller->started()) {
        int holding = 0;
        for (CastleCaller* c : castle_callers)
          holding += c->holding_offer_on(late_caller->name()) ? 1 : 0;
        if (holding > 0 && first_hold == Caller::Clock::time_point{}) first_hold = now;
        if (holding >= 3 || (holding > 0 && now - first_hold >= std::chrono::milliseconds(300)))
          late_caller->start_after = {};
      }
      // A caller holding his yes looks again once the victim has arrived.
      for (CastleCaller* c : castle_callers)
        if (late_caller != nullptr && c->holding_offer_on(late_caller->name())) c->act_again();
      for (const auto& c : cs) {
        if (c->exit_code >= 0) continue;
        if (c->parked()) c->release();
        auto* castle = static_cast<CastleCaller*>(c.get());
        if (c->stopped() && !hung_up.contains(c.get())) {
          hung_up.insert(c.get());
          c->hang_up();
        }
        const auto answered = castle->kill_prompt_answered();
        if (answered && !killed.contains(c.get()) && now - *answered >= kill_delay[castle]) {
          killed.insert(c.get());
          ::kill(c->pid(), SIGKILL);
        }
      }
    };
    if (!run_visits(callers, options)) ++over_time;

    std::map<std::string, Visited> visited;
    for (std::size_t i = 0; i < castle_callers.size(); ++i) {
      CastleCaller& c = *castle_callers[i];
      c.finish();
      ++visits;
      // A dropped line ends the visit as the host expects (exit 0), with
      // nothing saved but what was already written.
      const bool was_killed = killed.contains(&c) && c.exit_code == 128 + SIGKILL;
      const bool was_dropped = hung_up.contains(&c);
      const bool was_cut = was_killed || was_dropped;
      if (was_cut) ++cut;
      if (was_killed) ++kills;
      if (was_dropped) ++drops;
      if (c.exit_code != 0 && !was_killed) {
        if (problems.size() < 20) {
          problems.push_back("round " + std::to_string(round) + ": " + c.name() + " exit " +
                             std::to_string(c.exit_code) + " after '" +
                             c.seen.substr(c.seen.size() > 300 ? c.seen.size() - 300 : 0) + "'");
        }
      }
      if (c.lost() && problems.size() < 20) {
        problems.push_back("round " + std::to_string(round) + ": " + c.name() + ": " + c.problem);
      }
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
        seen.round = round;
        seen.confirmed = t.confirmed;
      }
      visited[c.name()] = {&c, was_cut};
    }
    const std::vector<PlayerRecord> now_players = board.players();
    const std::map<std::string, VisitorRecord> now_visitors = board.visitors();
    RoundCheck check =
        check_round(before_players, before_visitors, now_players, now_visitors, visited);
    stored_during_visit += check.stored_during_visit;
    for (const auto& [name, range] : check.carried_out) {
      carried_out_of[name].first += range.first;
      carried_out_of[name].second += range.second;
      carried_out += range.first;
    }
    for (const std::string& p : check.problems)
      if (problems.size() < 40) problems.push_back("round " + std::to_string(round) + ": " + p);
    std::vector<std::string> thought_problems;
    check_thoughts(board, thoughts, thought_problems);
    for (const std::string& p : thought_problems)
      if (problems.size() < 40) problems.push_back("round " + std::to_string(round) + ": " + p);
    for (auto& c : callers)
      all_callers.emplace_back(static_cast<CastleCaller*>(c.release()));
  }

  // The news: every contract carried out once, and each disfigurement and
  // change of sex that was paid for.
  std::string news_problem;  // reported by end_of_run_problems
  const std::vector<std::string> items = news_items(board, &news_problem);
  std::map<std::string, std::pair<int, int>> disfigured, changed;             // at least, at most
  std::map<std::string, std::map<std::string, std::pair<int, int>>> mail_of;  // box, text
  for (const auto& c : all_callers) {
    for (const Deed& d : c->deeds) {
      const bool certain = d.outcome == Outcome::kDone;
      const bool maybe = certain || d.outcome == Outcome::kCutShort;
      if (!maybe) continue;
      auto count = [&](std::pair<int, int>& range) {
        range.first += certain ? 1 : 0;
        range.second += 1;
      };
      if (d.key == 'D') count(disfigured[d.victim]);
      if (d.key == 'C') count(changed[d.victim]);
      if (d.key == 'I') count(mail_of[d.victim][d.words]);
      if (d.key == 'D')
        count(mail_of[d.victim]["`0" + c->name() + "`2 paid the Royal Assassin to DISFIGURE you!"]);
      if (d.key == 'C')
        count(
            mail_of[d.victim]["`0" + c->name() + "`2 paid the Royal Assassin to change your sex!"]);
    }
  }
  for (const std::string& name : names) {
    const auto in_range = [&](int n, std::pair<int, int> range, const std::string& what) {
      if (n < range.first || n > range.second) {
        problems.push_back(name + ": " + std::to_string(n) + " " + what + ", the callers saw " +
                           std::to_string(range.first) + " to " + std::to_string(range.second));
      }
    };
    in_range(count_news(items, name + "`4 died in a freak accident"), carried_out_of[name],
             "contracts carried out in the news");
    in_range(count_news(items, "`0" + name + "`4 was surprised and disfigured"), disfigured[name],
             "disfigurements in the news");
    in_range(count_news(items, "on `0" + name + "`4."), changed[name],
             "changes of sex in the news");
  }
  int mails = 0;
  const std::vector<PlayerRecord> final_players = board.players();
  for (std::size_t i = 0; i < final_players.size(); ++i) {
    const std::string name = final_players[i].name.str();
    const std::string box = "mail" + std::to_string(i) + ".dat";
    const std::vector<std::string> texts = mail_texts(read_file(board.host() + box), box, problems);
    mails += static_cast<int>(texts.size());
    std::map<std::string, int> got;
    for (const std::string& t : texts)
      ++got[t];
    auto& expected = mail_of[name];
    for (const auto& [text, n] : got)
      if (!expected.contains(text))
        problems.push_back(box + " holds an unknown message '" + text + "'");
    for (const auto& [text, range] : expected) {
      const int n = got.contains(text) ? got.at(text) : 0;
      if (n < range.first || n > range.second) {
        problems.push_back(box + " holds '" + text + "' " + std::to_string(n) +
                           " times, expected " + std::to_string(range.first) + " to " +
                           std::to_string(range.second));
      }
    }
  }
  for (const PlayerRecord& p : final_players) {
    if (p.name.str() == "Bystander" && p.raw != board.original("Bystander").raw)
      problems.push_back("the bystander's record changed");
  }
  int waiting = 0;
  for (const auto& [name, v] : board.visitors())
    waiting += v.assassin_message.empty() ? 0 : 1;
  std::vector<std::string> left;
  for (const std::string& p : end_of_run_problems(board, nodes, left))
    problems.push_back(p);
  int thought_count = static_cast<int>(thoughts.size());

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
      nodes, s.visits, visits, late_visits, cut, kills, drops, over_time, done_of['I'],
      refused_of['I'], cut_short_of['I'], done_of['A'], refused_of['A'], cut_short_of['A'],
      done_of['C'], refused_of['C'], cut_short_of['C'], done_of['D'], refused_of['D'],
      cut_short_of['D'], stored_during_visit, carried_out, waiting, thought_count, kThoughtsKept,
      rites, looks, treasury_visits, deaths, mails, items.size(), left.size(),
      problems.empty() ? "OK" : "FAILED");
  if (const std::size_t stand_ins = mount_stand_ins(board); stand_ins > 0)
    std::printf("  %zu .fuse_hidden stand-ins of the mount, not counted\n", stand_ins);
  for (std::size_t i = 0; i < problems.size() && i < 40; ++i)
    std::printf("  %s\n", problems[i].c_str());
  return problems.empty();
}

}  // namespace mox::stress
