#include "stress/castle_round.h"

#include <signal.h>

#include "data/player_file.h"
#include "platform/clock.h"
#include "stress/run.h"

namespace mox::stress {

namespace {

using Kind = Errand::Kind;

// A visit's errands: two to five, a deed most often.
// A deed falls on `favourite` (unless empty or himself) one time in two.
std::vector<Errand> errands_for(Draws& draws, const std::string& name,
                                const std::vector<std::string>& resting,
                                const std::vector<std::string>& playing,
                                const std::string& favourite, int& serial) {
  const auto pick = [&](int n) { return draws.pick(n); };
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

std::unique_ptr<CastleCaller> castle_caller(const Settings& s, const Board& board, int node,
                                            const std::string& name, std::vector<Errand> errands,
                                            int round) {
  auto caller = std::make_unique<CastleCaller>(
      s.mox, board.host_for(node), board.module_for(node), node, name, std::move(errands),
      s.seed * 1'000'003 + static_cast<uint64_t>(round) * 131 + static_cast<uint64_t>(node));
  caller->log_path = board.log();
  return caller;
}

// The late one: the host marks him in the game (under player.dat's lock, as
// the program itself changes records) and starts his visit. He comes once
// callers have found him and hold their yes to offers on him until his
// arrival is over: when three hold, 0.3 s after the first, or at the latest
// after a second (run_round starts him).
void add_late_caller(Round& round, std::unique_ptr<CastleCaller> caller, const Board& board,
                     int node) {
  const std::string name = caller->name();
  caller->start_after = std::chrono::seconds(1);
  const std::string player_file = board.host_for(node) + "player.dat";
  caller->before_start = [player_file, name] {
    SystemClock clock;
    update_player(player_file, name, clock, [](PlayerRecord& p) { p.online = 1; });
  };
  CastleCaller* late_caller = caller.get();
  for (CastleCaller* buyer : round.castle_callers) {
    buyer->hold_offer = [late_caller, name](const std::string& victim) {
      return victim == name && late_caller->first_answer_at == Caller::Clock::time_point{} &&
             late_caller->exit_code < 0;
    };
  }
  round.late_caller = late_caller;
  round.castle_callers.push_back(late_caller);
  round.callers.push_back(std::move(caller));
}

// In every round one visit is killed just after it answers a prompt, while
// the program does what the answer asked, and in every other round another
// loses its line at a prompt, now and then halfway through a line.
void plan_faults(Round& round, Draws& draws) {
  const auto pick = [&](int n) { return draws.pick(n); };
  const auto any_caller = [&] {
    return round.castle_callers[static_cast<std::size_t>(
        pick(static_cast<int>(round.castle_callers.size())))];
  };
  if (!round.castle_callers.empty()) {
    CastleCaller* killed_one = any_caller();
    killed_one->kill_after(2 + pick(50));
    round.kill_delay[killed_one] = std::chrono::microseconds(pick(4000));
  }
  if (round.number % 2 == 0 && round.castle_callers.size() > 1) {
    CastleCaller* dropped_one = any_caller();
    if (!round.kill_delay.contains(dropped_one)) dropped_one->stop_at(2 + pick(50), pick(2) == 0);
  }
}

}  // namespace

std::string character(int node) {
  return std::string("Castle ") + static_cast<char>('A' + node - 1);
}

bool plays(int node, int round) {
  return (node + round) % 4 != 0;
}

// Three nodes in four play. In every other round one resting character comes into the game late,
// while deeds are on their way to him (half the deeds of the round aim at him): what reached him
// before his visit is his; what comes after is refused, and a contract waits for his next arrival.
Round set_up_round(const Settings& s, const Board& board, int nodes, int number, Draws& draws,
                   int& serial) {
  Round round;
  round.number = number;
  std::vector<std::string> resting, playing;
  for (int node = 1; node <= nodes; ++node)
    (plays(node, number) ? playing : resting).push_back(character(node));
  std::string late_one;
  if (number % 2 == 1 && !resting.empty())
    late_one = resting[static_cast<std::size_t>(draws.pick(static_cast<int>(resting.size())))];
  for (int node = 1; node <= nodes; ++node) {
    if (!plays(node, number)) continue;
    auto caller = castle_caller(
        s, board, node, character(node),
        errands_for(draws, character(node), resting, playing, late_one, serial), number);
    round.castle_callers.push_back(caller.get());
    round.callers.push_back(std::move(caller));
  }
  if (!late_one.empty()) {
    const int node = late_one.back() - 'A' + 1;
    std::vector<Errand> errands = errands_for(draws, late_one, resting, playing, "", serial);
    add_late_caller(round, castle_caller(s, board, node, late_one, std::move(errands), number),
                    board, node);
  }
  plan_faults(round, draws);
  return round;
}

void run_round(Round& round) {
  CastleCaller* const late_caller = round.late_caller;
  Caller::Clock::time_point first_hold{};
  RunOptions options;
  options.on_pass = [&](std::vector<std::unique_ptr<Caller>>& cs) {
    const auto now = Caller::Clock::now();
    if (late_caller != nullptr && !late_caller->started()) {
      int holding = 0;
      for (CastleCaller* c : round.castle_callers)
        holding += c->holding_offer_on(late_caller->name()) ? 1 : 0;
      if (holding > 0 && first_hold == Caller::Clock::time_point{}) first_hold = now;
      if (holding >= 3 || (holding > 0 && now - first_hold >= std::chrono::milliseconds(300)))
        late_caller->start_after = {};
    }
    // A caller holding his yes looks again once the victim has arrived.
    for (CastleCaller* c : round.castle_callers)
      if (late_caller != nullptr && c->holding_offer_on(late_caller->name())) c->act_again();
    for (const auto& c : cs) {
      if (c->exit_code >= 0) continue;
      if (c->parked()) c->release();
      auto* castle = static_cast<CastleCaller*>(c.get());
      if (c->stopped() && !round.hung_up.contains(c.get())) {
        round.hung_up.insert(c.get());
        c->hang_up();
      }
      const auto answered = castle->kill_prompt_answered();
      if (answered && !round.killed.contains(c.get()) &&
          now - *answered >= round.kill_delay[castle]) {
        round.killed.insert(c.get());
        ::kill(c->pid(), SIGKILL);
      }
    }
  };
  round.in_time = run_visits(round.callers, options);
}

}  // namespace mox::stress
