// The checks of the castle's stress: what the board's files must hold after
// a round of visits, given what the callers saw.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "stress/board.h"
#include "stress/castle_caller.h"

namespace mox::stress {

inline constexpr std::size_t kThoughtsKept = 10;  // mox.fir: a thought and its signature each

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

struct ThoughtSeen {
  std::string writer;
  int round = 0;
  bool confirmed = false;
};

// mox.fir against the thoughts the callers wrote (by text); problems are added.
void check_thoughts(const Board& board, const std::map<std::string, ThoughtSeen>& known,
                    std::vector<std::string>& problems);

// The news items holding `words`.
int count_news(const std::vector<std::string>& items, const std::string& words);

// The texts of a mailbox's messages, in order; a message that is not whole
// adds a problem and ends the reading.
std::vector<std::string> mail_texts(const std::string& bytes, const std::string& box,
                                    std::vector<std::string>& problems);

}  // namespace mox::stress
