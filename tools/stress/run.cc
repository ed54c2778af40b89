/*
 * Runs callers in one polling loop: each pass starts those whose start_after delay has passed,
 * waits up to 10 ms on the running ones' output, and lets each read, answer and be reaped. It then
 * calls on_pass or release_together, until every exit_code is set or time runs out.
 */
#include "stress/run.h"

#include <poll.h>
#include <signal.h>

namespace mox::stress {

std::unique_ptr<Caller> caller_on(const Settings& s, const Board& board, int node, VisitPlan plan,
                                  uint64_t seed) {
  auto caller = std::make_unique<Caller>(s.mox, board.host_for(node), board.module_for(node), node,
                                         plan, seed);
  caller->log_path = board.log();
  return caller;
}

void release_together(std::vector<std::unique_ptr<Caller>>& callers) {
  // Ended or lost callers are skipped, and release happens only when every other caller is parked
  // and at least one is, so with none left running nothing is released.
  bool all_parked = true, any_parked = false;
  for (const auto& c : callers) {
    if (c->exit_code >= 0 || c->lost()) continue;
    all_parked = all_parked && c->parked();
    any_parked = any_parked || c->parked();
  }
  if (!all_parked || !any_parked) return;
  for (const auto& c : callers)
    if (c->parked()) c->release();
}

bool run_visits(std::vector<std::unique_ptr<Caller>>& callers, const RunOptions& options) {
  const auto begun = Caller::Clock::now();
  const auto until = begun + std::chrono::milliseconds(options.timeout_ms);
  for (;;) {
    std::vector<pollfd> fds;
    bool waiting = false;  // a caller not started yet or not ended
    for (const auto& c : callers) {
      if (!c->started() && Caller::Clock::now() - begun >= c->start_after) c->start();
      if (c->exit_code < 0) waiting = true;
      if (c->started() && c->exit_code < 0) fds.push_back({c->fd(), POLLIN, 0});
    }
    if (!waiting) return true;
    ::poll(fds.data(), fds.size(), 10);
    for (const auto& c : callers) {
      if (!c->started() || c->exit_code >= 0) continue;
      c->read_and_answer();
      c->reap();
    }
    if (options.on_pass) {
      options.on_pass(callers);
    } else {
      release_together(callers);
    }
    // This is checked after the pass, so a caller that ends on its last output still counts; only
    // started, unfinished callers with a pid are killed.
    if (Caller::Clock::now() > until) {
      for (const auto& c : callers)
        if (c->exit_code < 0 && c->pid() > 0) ::kill(c->pid(), SIGKILL);
      return false;
    }
  }
}

}  // namespace mox::stress
