// The check of a round of the castle's stress: every character's records
// after the round against the records before it and what the round's visits
// saw, and the contracts carried out.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "data/player_record.h"
#include "data/visitor_record.h"
#include "stress/castle_caller.h"

namespace mox::stress {

struct Visited {
  CastleCaller* caller = nullptr;
  bool cut = false;  // killed or the line dropped before the end
};

struct RoundCheck {
  std::vector<std::string> problems;
  std::map<std::string, std::pair<int, int>> carried_out;  // at least, at most
  int stored_during_visit = 0;  // contracts done while their victim was in a visit of his own
};

// Every record after a round against the records before it and what the
// round's visits saw (`visits` by character; one who rested has none).
RoundCheck check_round(const std::vector<PlayerRecord>& before_players,
                       const std::map<std::string, VisitorRecord>& before_visitors,
                       const std::vector<PlayerRecord>& now_players,
                       const std::map<std::string, VisitorRecord>& now_visitors,
                       const std::map<std::string, Visited>& visits);

}  // namespace mox::stress
