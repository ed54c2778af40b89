/*
 * Drives one visit from the caller's end of a socket pair. start launches the program with fd 3 as
 * its port, and read_and_answer drains what has arrived and hands the visible text to
 * act_on_prompt. act_on_prompt picks keys from the prompt's closing words and from the place shown
 * before "Your command,". answer counts prompts and moves from_, so each prompt is judged only on
 * the text since the last answer. The last key waits, parked, until release sends "R". reap polls
 * for the exit code, and the destructor kills any child that was never reaped.
 */
#include "stress/caller.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include "harness/launcher.h"
#include "stress/screen_text.h"

namespace mox::stress {

Caller::Caller(std::string mox, std::string host, std::string module, int node, VisitPlan p,
               uint64_t seed)
    : plan(p),
      mox_(std::move(mox)),
      host_(std::move(host)),
      module_(std::move(module)),
      node_(node),
      seed_(seed) {}

Caller::~Caller() {
  if (socket_ >= 0) ::close(socket_);
  // exit_code still below 0 means reap never saw the program end, so it is killed and waited for
  // here.
  if (child_ > 0 && exit_code < 0) {  // a run cut short leaves no program behind
    ::kill(child_, SIGKILL);
    ::waitpid(child_, nullptr, 0);
  }
}

void Caller::start() {
  if (before_start) before_start();
  started_at = Clock::now();
  int pair[2];
  // Setting exit_code to 127 makes reap return true at once, so the run treats this visit as ended
  // without a child.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0) {
    problem = "no socket pair";
    exit_code = 127;
    return;
  }
  testing::ChildSetup setup;
  setup.argv = {mox_, std::to_string(node_), host_, module_};
  setup.env = {{"MOX_PORT1", "fd:3"}, {"MOX_SEED", std::to_string(seed_)}};
  setup.unset_env = {"MOX_CONSOLE"};
  if (log_path.empty()) {
    setup.unset_env.push_back("MOX_LOG");
  } else {
    setup.env.emplace_back("MOX_LOG", log_path);
  }
  setup.env.insert(setup.env.end(), env.begin(), env.end());
  setup.fds = {{3, pair[1]},
               {0, testing::kNullDevice},
               {1, testing::kNullDevice},
               {2, testing::kNullDevice}};
  setup.new_session = true;  // no terminal: the console is off
  child_ = testing::launch(setup);
  ::close(pair[1]);
  socket_ = pair[0];
  ::fcntl(socket_, F_SETFL, O_NONBLOCK);
}

void Caller::read_and_answer() {
  char buffer[8192];
  bool got = false;
  for (;;) {
    const ssize_t n = ::read(socket_, buffer, sizeof buffer);
    // Both a drained socket and end of file end the loop.
    if (n <= 0) break;
    raw_.append(buffer, static_cast<std::size_t>(n));
    got = true;
  }
  // Nothing new, or a caller that no longer answers: the prompt is not judged again.
  if (!got || parked_ || stopped_ || released_ || lost()) return;
  seen = visible(raw_);
  act_on_prompt();
}

void Caller::answer(const std::string& keys) {
  // The stop prompt is neither counted nor answered. With mid_line at a line prompt, only the keys
  // before the first CR go out, so "250\r" sends "250" and leaves the line unfinished.
  if (prompts_ == stop_prompt_) {
    stopped_ = true;
    if (stop_mid_line_ && at_line_prompt_) {
      const std::string part = keys.substr(0, keys.find('\r'));
      (void)::send(socket_, part.data(), part.size(), MSG_NOSIGNAL);
    }
    return;
  }
  ++prompts_;
  // The next prompt's text starts after everything visible now.
  from_ = seen.size();
  (void)::send(socket_, keys.data(), keys.size(), MSG_NOSIGNAL);
}

void Caller::act_on_prompt() {
  const std::string text = seen.substr(from_);
  const std::string end = trimmed(text);
  at_line_prompt_ = false;
  if (end.ends_with("<MORE>") || end.ends_with("(press any key)")) return answer(" ");
  if (end.ends_with("[Y/N]")) return answer("Y");
  // The first "(1 for all)" prompt takes the planned deposit. Any later one takes -5.
  if (end.ends_with(":") && text.find("(1 for all)") != std::string::npos) {
    at_line_prompt_ = true;
    if (!deposited) {
      deposited = true;
      return answer(std::to_string(plan.deposit) + "\r");
    }
    smitten = true;
    return answer("-5\r");
  }
  if (end.ends_with(":") && text.find("write a saying of your own") != std::string::npos) {
    at_line_prompt_ = true;
    return answer("Node " + std::to_string(node_) + " was here\r");
  }
  if (end.ends_with(":") && text.find("You can afford") != std::string::npos) {
    at_line_prompt_ = true;
    // A count below 1 answers 0 and leaves bought false.
    if (number_after(text, "You can afford ") < 1) return answer("0\r");
    bought = true;
    // The price is read from the whole visible text, not only from the text since the last answer.
    price_paid = number_after(seen, "for the mere price of ");
    return answer("1\r");
  }
  if (!(end.ends_with(":") && text.find("Your command,") != std::string::npos)) return;
  const std::string place = place_of(text);
  if (place == "Gate") return answer("H");
  if (place == "Guard") return answer("A");
  if (place == "Courtyard") {
    if (!market_done_) return answer("P");
    // At the stop prompt, answer only marks the caller stopped and sends nothing.
    if (prompts_ == stop_prompt_) return answer("R");
    parked_ = true;  // the last key: the run releases it
    return;
  }
  const bool smite_due = plan.smite && !smitten;
  if (place == "Market") {
    // The market's order is deposit first, then one emporium offer, then the smite, then leave.
    if (plan.deposit > 0 && !deposited) return answer("Y");
    if (plan.buy && !emporium_visited_) {
      emporium_visited_ = true;  // one offer per visit, taken or not
      return answer("E");
    }
    if (smite_due) return answer("Y");
    market_done_ = true;
    return answer("R");
  }
  if (place == "Ye Olde Bank") {
    if ((plan.deposit > 0 && !deposited) || smite_due) return answer("D");
    return answer("R");
  }
  if (place == "Roscoe's") {
    if (!offer_asked_) {
      offer_asked_ = true;
      return answer("B");
    }
    return answer("R");
  }
  problem = "unknown prompt at '" + place + "'";
  ::kill(child_, SIGKILL);  // nothing more to learn from this visit
}

void Caller::release() {
  parked_ = false;
  released_ = true;
  // Sends the courtyard key that parking held back.
  released_at = Clock::now();
  (void)::send(socket_, "R", 1, MSG_NOSIGNAL);
}

void Caller::hang_up() {
  ::shutdown(socket_, SHUT_RDWR);
}

// An exit code already set, including 127 from a failed start, counts as ended. A negative
// poll_exit means the program still runs.
bool Caller::reap() {
  if (exit_code >= 0) return true;
  if (child_ <= 0) return false;
  const int code = testing::poll_exit(child_);
  if (code < 0) return false;
  ended_at = Clock::now();
  exit_code = code;
  return true;
}

}  // namespace mox::stress
