// Running visits side by side: each caller answers its prompts as the
// program's output comes, until every program has ended or the time-out.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "stress/board.h"
#include "stress/caller.h"
#include "stress/parts.h"

namespace mox::stress {

struct RunOptions {
  int timeout_ms = 60'000;
  // Called on every pass (about every 10 ms and on every output); it may
  // release, stop or kill callers. By default parked callers are released
  // all at once when none of the others is still on its way.
  std::function<void(std::vector<std::unique_ptr<Caller>>&)> on_pass;
};

// Starts every caller and runs them to their ends; false on time-out (the
// programs still running are then killed and their exit codes stay -1).
bool run_visits(std::vector<std::unique_ptr<Caller>>& callers, const RunOptions& options);

// A caller on node `node` of the board, through that node's mount.
std::unique_ptr<Caller> caller_on(const Settings& s, const Board& board, int node, VisitPlan plan,
                                  uint64_t seed);

// Releases the parked callers together once none is still on its way.
void release_together(std::vector<std::unique_ptr<Caller>>& callers);

}  // namespace mox::stress
