// Starts the real program as a board would: chosen descriptors handed over,
// the environment set, and nothing else of the parent's left open in it (a
// stray copy of a line's other end would keep the line open after the test
// hangs up). Shared by the end-to-end tests, the benchmarks and the stress.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mox::testing {

struct ChildSetup {
  std::vector<std::string> argv;  // argv[0] is the program's path
  std::vector<std::pair<std::string, std::string>> env;
  std::vector<std::string> unset_env;  // names taken out of the parent's environment
  // {descriptor in the child, descriptor of the parent}; a parent descriptor
  // of -1 stands for /dev/null. Standard handles not named are inherited.
  std::vector<std::pair<int, int>> fds;
  bool new_session = false;  // no controlling terminal of the parent's
  std::string working_dir;   // the parent's when empty
};

inline constexpr int kNullDevice = -1;

// Forks and executes; the child exits with 127 if it cannot execute.
pid_t launch(const ChildSetup& setup);

// Waits for the child: its exit code, or 128 + the signal that ended it;
// `usage`, when given, gets the processor time and more it used.
int wait_exit(pid_t child, struct rusage* usage = nullptr);
// As wait_exit without blocking; -1 while the child still runs.
int poll_exit(pid_t child, struct rusage* usage = nullptr);

struct Finished {
  int exit_code = -1;
  std::string output;  // standard output and error together
};

// Runs the child to its end: `input`, when given, is written to its standard
// input through a pipe that is then closed (otherwise its standard input is
// /dev/null), and its standard output and error are read together until it
// closes them. `setup.fds` must not name descriptors 0-2.
Finished run_to_end(ChildSetup setup, const std::optional<std::string>& input = std::nullopt);

}  // namespace mox::testing
