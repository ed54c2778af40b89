// The line dropped at every prompt of a scripted visit, and in the middle of
// every line the caller types: the socket shut, SIGHUP or SIGTERM. Each time
// the program ends with exit code 0 within 0.1 s, writes no record and
// leaves nothing behind.
#include <signal.h>
#include <sys/wait.h>

#include <cstdio>
#include <thread>

#include "harness/launcher.h"
#include "stress/board.h"
#include "stress/parts.h"
#include "stress/run.h"

namespace mox::stress {

namespace {

using Clock = Caller::Clock;

constexpr long kEndLimitUs = 100'000;
const VisitPlan kPlan{25, true, true};

enum class Drop { kShut, kHangUp, kTerminate };
const char* name_of(Drop d) {
  return d == Drop::kShut ? "socket shut" : d == Drop::kHangUp ? "SIGHUP" : "SIGTERM";
}

struct Outcome {
  bool reached = false;  // the caller got to the prompt
  bool line = false;     // the prompt asks for a line
  int exit_code = -1;
  long end_us = 0;
  bool files_kept = false;
  std::vector<std::string> left;
};

// Waits (without blocking on the program) until it has ended.
int wait_for_exit(pid_t pid, Clock::time_point until) {
  for (;;) {
    if (const int exit_code = testing::poll_exit(pid); exit_code >= 0) return exit_code;
    if (Clock::now() > until) return -1;
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

Outcome drop_at(const Settings& s, Board& board, int prompt, bool mid_line, Drop drop) {
  std::vector<std::unique_ptr<Caller>> one;
  one.push_back(caller_on(s, board, 1, kPlan, s.seed + 77));
  Caller& c = *one[0];
  c.stop_at(prompt, mid_line);
  Outcome out;
  RunOptions options;
  options.timeout_ms = 30'000;
  // Once the caller is at its prompt (and has typed its part of a line, and
  // the program has echoed it), the line is dropped.
  Clock::time_point stopped_at{};
  options.on_pass = [&](std::vector<std::unique_ptr<Caller>>& cs) {
    if (!c.stopped() || c.exit_code >= 0 || out.reached) return;
    if (stopped_at == Clock::time_point{}) stopped_at = Clock::now();
    if (Clock::now() - stopped_at < std::chrono::milliseconds(mid_line ? 150 : 50)) return;
    out.reached = true;
    out.line = c.line_prompt();
    const auto before = board.files();
    const auto dropped = Clock::now();
    if (drop == Drop::kShut) c.hang_up();
    if (drop == Drop::kHangUp) ::kill(c.pid(), SIGHUP);
    if (drop == Drop::kTerminate) ::kill(c.pid(), SIGTERM);
    out.exit_code = wait_for_exit(c.pid(), dropped + std::chrono::seconds(5));
    out.end_us = static_cast<long>(
        std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - dropped).count());
    c.exit_code = out.exit_code < 0 ? -1 : out.exit_code;
    if (out.exit_code < 0) ::kill(c.pid(), SIGKILL), ::waitpid(c.pid(), nullptr, 0);
    c.exit_code = std::max(c.exit_code, 0);
    out.files_kept = board.files() == before;
    out.left = leftovers(board);
    (void)cs;
  };
  run_visits(one, options);
  return out;
}

}  // namespace

bool drop_part(const Settings& s) {
  Board board(s.source, {"Dropped"}, {"Dropped"}, s.mounts);
  std::vector<std::string> problems;
  // A whole visit first, for the number of prompts before its last key.
  int prompts = 0;
  {
    std::vector<std::unique_ptr<Caller>> one;
    one.push_back(caller_on(s, board, 1, kPlan, s.seed + 77));
    run_visits(one, RunOptions{});
    prompts = one[0]->prompts();
    if (one[0]->exit_code != 0 || one[0]->lost()) problems.push_back("the whole visit failed");
  }
  const Drop all[] = {Drop::kShut, Drop::kHangUp, Drop::kTerminate};
  int runs = 0, line_prompts = 0, mid_line_runs = 0;
  long slowest_us = 0;
  for (int prompt = 0; prompt < prompts; ++prompt) {
    bool asks_for_a_line = false;
    for (int mid = 0; mid < 2 && (mid == 0 || asks_for_a_line); ++mid) {
      for (int d = 0; d < 3; ++d) {
        const Drop drop = s.every_drop ? all[d] : all[(prompt + mid) % 3];
        if (!s.every_drop && d > 0) break;
        const Outcome out = drop_at(s, board, prompt, mid == 1, drop);
        const std::string where = "prompt " + std::to_string(prompt) +
                                  (mid == 1 ? " mid-line" : "") + ", " + name_of(drop) + ": ";
        if (!out.reached) {
          problems.push_back(where + "the visit never got there");
          break;
        }
        if (mid == 0 && d == 0 && out.line) {
          asks_for_a_line = true;
          ++line_prompts;
        }
        ++runs;
        mid_line_runs += mid;
        slowest_us = std::max(slowest_us, out.end_us);
        if (out.exit_code != 0) problems.push_back(where + "exit " + std::to_string(out.exit_code));
        if (out.end_us > kEndLimitUs) {
          problems.push_back(where + "ended after " + std::to_string(out.end_us / 1000) + " ms");
        }
        if (!out.files_kept) problems.push_back(where + "a file changed after the drop");
        for (const std::string& l : out.left)
          problems.push_back(where + l + " left behind");
      }
    }
  }
  std::printf(
      "stress drops: the line dropped %d times at %d prompts of a visit (%d asking for a line, "
      "%d drops mid-line; %s): every exit 0 within %.1f ms (limit 100 ms), no file written "
      "after the drop, nothing left behind: %s\n",
      runs, prompts, line_prompts, mid_line_runs,
      s.every_drop ? "socket shut, SIGHUP and SIGTERM at each" : "one way at each, in turn",
      static_cast<double>(slowest_us) / 1000, problems.empty() ? "OK" : "FAILED");
  for (std::size_t i = 0; i < problems.size() && i < 20; ++i)
    std::printf("  %s\n", problems[i].c_str());
  return problems.empty();
}

}  // namespace mox::stress
