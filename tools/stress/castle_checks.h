// The checks of the castle's stress beyond each record (round_check.h): mox.fir
// after every round, the news and the mailboxes at the end of the run.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "stress/board.h"
#include "stress/castle_caller.h"

namespace mox::stress {

inline constexpr std::size_t kThoughtsKept = 10;  // mox.fir: a thought and its signature each

struct ThoughtSeen {
  std::string writer;
  int round = 0;
  bool confirmed = false;
};

// mox.fir against the thoughts the callers wrote (by text); problems are added.
void check_thoughts(const Board& board, const std::map<std::string, ThoughtSeen>& known,
                    std::vector<std::string>& problems);

struct EndCheck {
  std::size_t news_items = 0;
  int mails = 0;
};

// The news and the mailboxes after the run against the deeds every caller
// saw: every contract carried out in the news once (`carried_out_of`, at
// least and at most, by victim), each disfigurement and change of sex that
// was paid for, and each victim's mail its deeds' messages and no other;
// problems are added. A news file that is not whole is left to
// end_of_run_problems.
EndCheck check_news_and_mail(const Board& board, const std::vector<std::string>& names,
                             const std::vector<std::unique_ptr<CastleCaller>>& callers,
                             const std::map<std::string, std::pair<int, int>>& carried_out_of,
                             std::vector<std::string>& problems);

}  // namespace mox::stress
