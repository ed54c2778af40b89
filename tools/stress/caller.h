// One visit of the real program with a scripted caller on a socket pair (the
// port handed over as MOX_PORT1=fd:3, the sysop's console off). The caller
// reads what the program sends and answers each prompt as it comes: through
// the gate into the market, a deposit at the bank, one magic point bought
// at the emporium, now and then a negative deposit that puts the caller in
// the news, and out by the courtyard. Its last key, the one that ends the
// visit, waits until the run releases it.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace mox::stress {

struct VisitPlan {
  int32_t deposit = 0;  // 2 or more (1 would move everything)
  bool buy = false;
  bool smite = false;  // a deposit of -5 afterwards: a news item
};

class Caller {
 public:
  using Clock = std::chrono::steady_clock;

  Caller(std::string mox, std::string host, std::string module, int node, VisitPlan plan,
         uint64_t seed);
  virtual ~Caller();
  Caller(const Caller&) = delete;
  Caller& operator=(const Caller&) = delete;

  // Runs `before_start`, then starts the program.
  void start();
  bool started() const { return started_at != Clock::time_point{}; }
  int fd() const { return socket_; }
  pid_t pid() const { return child_; }

  // Reads what has come and answers the prompt the program waits at, unless
  // it is the last one or the one to stop at.
  void read_and_answer();
  // Looks again at the prompt the program waits at, for a caller that held
  // back its answer.
  void act_again() {
    if (started() && exit_code < 0 && !parked_ && !stopped_ && !released_ && !lost())
      act_on_prompt();
  }
  // Sends the last key, the one that ends the visit.
  void release();
  // True once the program has ended (exit_code is then set).
  bool reap();
  // The caller stops answering at its prompt number `prompt` (counted from
  // 0); with `mid_line` it first types a part of the line the prompt asks
  // for, if it asks for one.
  void stop_at(int prompt, bool mid_line) {
    stop_prompt_ = prompt;
    stop_mid_line_ = mid_line;
  }
  void hang_up();

  bool parked() const { return parked_; }         // at the last key, not yet released
  bool stopped() const { return stopped_; }       // at the prompt to stop at
  bool lost() const { return !problem.empty(); }  // a prompt it does not know
  int prompts() const { return prompts_; }
  bool line_prompt() const { return at_line_prompt_; }

  VisitPlan plan;
  // The visit starts this long after the run's others, once `before_start`
  // (the host's part) has run.
  Clock::duration start_after{};
  std::function<void()> before_start;
  std::string log_path;  // the program's visit log (MOX_LOG); none when empty
  // More of the program's environment (a library to preload, its settings).
  std::vector<std::pair<std::string, std::string>> env;
  // What the visit did, as the caller saw it.
  bool deposited = false, bought = false, smitten = false;
  int32_t price_paid = 0;
  int exit_code = -1;
  Clock::time_point started_at, released_at, ended_at;
  std::string problem;
  std::string seen;  // the visible text, for reports

 protected:
  // Sends the keys as the answer to the prompt the program waits at, unless
  // it is the prompt to stop at.
  void answer(const std::string& keys);
  // Answers the prompt the text since the last answer ends in, if any.
  virtual void act_on_prompt();
  // The visible text since the last answer.
  std::string since_answer() const { return seen.substr(from_); }
  void park() { parked_ = true; }

  std::string mox_, host_, module_;
  int node_;
  uint64_t seed_;
  pid_t child_ = -1;
  int socket_ = -1;
  std::string raw_;
  std::size_t from_ = 0;  // where the text since the last answer begins
  int prompts_ = 0;
  int stop_prompt_ = -1;
  bool stop_mid_line_ = false;
  bool parked_ = false, stopped_ = false, released_ = false, at_line_prompt_ = false;
  bool market_done_ = false, emporium_visited_ = false, offer_asked_ = false;
};

}  // namespace mox::stress
