/*
 * Forks the program under test, and in the child hands over the chosen descriptors, closes the
 * other descriptors from 3 up to 1024, and sets session, folder and environment before executing
 * it. The parent waits for it, or in run_to_end feeds its input and collects its output through
 * pipes. Exit statuses become one number: the exit code, or 128 plus the signal that ended it.
 */
#include "harness/launcher.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace mox::testing {

namespace {

// F_DUPFD returns the lowest free descriptor at or above this, keeping the parked copies clear of
// targets below 100.
constexpr int kFirstSpare = 100;  // above every descriptor the child is given
constexpr int kLastToClose = 1024;

int exit_code_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Example: a child killed by SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

[[noreturn]] void become(const ChildSetup& setup) {
  // Parked above the targets first, so handing one over never overwrites
  // another that is still to be handed over.
  std::vector<std::pair<int, int>> parked;
  for (const auto& [target, source] : setup.fds) {
    // A source of kNullDevice gets a fresh /dev/null, open for reading and writing.
    const int from = source == kNullDevice ? ::open("/dev/null", O_RDWR) : source;
    parked.emplace_back(target, ::fcntl(from, F_DUPFD, kFirstSpare));
  }
  for (const auto& [target, spare] : parked)
    ::dup2(spare, target);
  // Only targets are spared, so the parked copies at 100 or above are closed here as well, unless
  // one shares a target's number.
  for (int fd = 3; fd < kLastToClose; ++fd) {
    bool handed = false;
    for (const auto& entry : parked)
      handed = handed || entry.first == fd;
    if (!handed) ::close(fd);
  }
  if (setup.new_session) ::setsid();
  // Exit code 126 marks a folder that could not be entered, apart from 127 for a program that
  // could not be executed.
  if (!setup.working_dir.empty() && ::chdir(setup.working_dir.c_str()) != 0) ::_exit(126);
  for (const std::string& name : setup.unset_env)
    ::unsetenv(name.c_str());
  for (const auto& [name, value] : setup.env)
    ::setenv(name.c_str(), value.c_str(), 1);
  std::vector<char*> argv;
  for (const std::string& arg : setup.argv)
    argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  ::execv(argv[0], argv.data());
  ::_exit(127);
}

}  // namespace

pid_t launch(const ChildSetup& setup) {
  const pid_t child = ::fork();
  if (child == 0) become(setup);
  return child;
}

int wait_exit(pid_t child, struct rusage* usage) {
  int status = 0;
  // wait4 is retried when a signal interrupts it; any other failure gives -1.
  while (::wait4(child, &status, 0, usage) < 0) {
    if (errno != EINTR) return -1;
  }
  return exit_code_of(status);
}

int poll_exit(pid_t child, struct rusage* usage) {
  int status = 0;
  return ::wait4(child, &status, WNOHANG, usage) == child ? exit_code_of(status) : -1;
}

Finished run_to_end(ChildSetup setup, const std::optional<std::string>& input) {
  Finished run;
  int in_pipe[2] = {-1, -1};
  int out_pipe[2] = {-1, -1};
  if ((input && ::pipe(in_pipe) != 0) || ::pipe(out_pipe) != 0) return run;
  setup.fds.emplace_back(0, input ? in_pipe[0] : kNullDevice);
  setup.fds.emplace_back(1, out_pipe[1]);
  setup.fds.emplace_back(2, out_pipe[1]);
  const pid_t child = launch(setup);
  ::close(out_pipe[1]);
  if (input) {
    ::close(in_pipe[0]);
    std::size_t written = 0;
    while (written < input->size()) {
      const ssize_t n = ::write(in_pipe[1], input->data() + written, input->size() - written);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      written += static_cast<std::size_t>(n);
    }
    ::close(in_pipe[1]);
  }
  // End of file comes only once every holder of the write end has closed it; the parent's copy was
  // closed right after launch, so the child's closing is what ends this loop.
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(out_pipe[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    run.output.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(out_pipe[0]);
  // The child is reaped only after its output has ended.
  run.exit_code = wait_exit(child);
  return run;
}

}  // namespace mox::testing
