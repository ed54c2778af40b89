// One round of the castle's stress: who plays, the callers with their
// errands, the faults planned for them, and the run of their visits side by
// side.
#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "stress/board.h"
#include "stress/castle_caller.h"
#include "stress/draws.h"
#include "stress/parts.h"

namespace mox::stress {

// The character of `node`: "Castle A" for node 1, and so on.
std::string character(int node);

// Three nodes in four play in each round; which one rests moves round by round.
bool plays(int node, int round);

// One round: a caller on each node that plays, the late one among them when
// he comes, the faults planned for them and what the run did to them.
struct Round {
  int number = 0;
  std::vector<std::unique_ptr<Caller>> callers;
  std::vector<CastleCaller*> castle_callers;  // the same callers
  CastleCaller* late_caller = nullptr;
  std::map<CastleCaller*, Caller::Clock::duration> kill_delay;
  std::set<Caller*> killed, hung_up;
  bool in_time = true;
};

// The callers of round `number` on the board's first `nodes` nodes, with
// their errands and faults drawn from `draws`; `serial` numbers the words
// they write.
Round set_up_round(const Settings& s, const Board& board, int nodes, int number, Draws& draws,
                   int& serial);

// Runs the round's visits: starts the late one when his time has come,
// releases every last key at once, drops the line of the one that stopped
// and kills the one to be killed once its delay after its answer is over.
void run_round(Round& round);

}  // namespace mox::stress
