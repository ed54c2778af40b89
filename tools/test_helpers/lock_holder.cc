// mox-lock-holder: takes the lock of a data file again and again, as nodes
// do, for the lock part of make stress. Each hold is logged to LOG as
// "start PID NS" once the lock is taken and "end PID NS" just before it is
// let go (NS on the machine's monotonic clock, so holds of processes on one
// machine compare), and lasts 1 to 20 ms. Runs until SIGTERM.
//   mox-lock-holder DATA_FILE LOG SEED
// A tool of the stress only.
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>

#include "base/ending.h"
#include "platform/clock.h"
#include "platform/lock_file.h"

namespace {

volatile std::sig_atomic_t stopping = 0;

long long now_ns() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

void log_event(int log, const char* what) {
  char line[96];
  const int n = std::snprintf(line, sizeof line, "%s %ld %lld\n", what,
                              static_cast<long>(::getpid()), now_ns());
  (void)!::write(log, line, static_cast<std::size_t>(n));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s DATA_FILE LOG SEED\n", argv[0]);
    return 2;
  }
  std::signal(SIGTERM, [](int) { stopping = 1; });
  const int log = ::open(argv[2], O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (log < 0) return 1;
  std::mt19937 random(static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10)));
  mox::SystemClock clock;
  try {
    while (stopping == 0) {
      mox::FileLock lock(argv[1], clock);
      log_event(log, "start");
      lock.check_held();
      timespec hold{0, (1 + static_cast<long>(random() % 20)) * 1'000'000L};
      ::nanosleep(&hold, nullptr);
      lock.check_held();
      log_event(log, "end");
    }
  } catch (const mox::RuntimeError& error) {
    std::fprintf(stderr, "mox-lock-holder %ld: %s\n", static_cast<long>(::getpid()), error.what());
    return 1;
  }
  return 0;
}
