// mox-idle-bench: how much processor time a visit uses while it waits for the
// caller's key. Starts the real program on a scratch board with the caller on
// a socket and the sysop's console on a pseudo-terminal, lets it wait at its
// first pause for the given seconds, and reports the processor time it used.
//
//   mox-idle-bench PATH/TO/mox SOURCE_DIR [SECONDS [DRIVER_LINE]]
//
// DRIVER_LINE is the drop file's line 12: FOSSIL, or anything else for the
// internal UART driver (the default).
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "harness/launcher.h"
#include "harness/remote_visit.h"
#include "harness/scratch_board.h"

namespace {

namespace fs = std::filesystem;

// Time a process has spent on a processor, in microseconds (the scheduler's
// own count, finer than the clock ticks of user and system time).
long cpu_us(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
  long long on_cpu_ns = 0;
  stat >> on_cpu_ns;
  return static_cast<long>(on_cpu_ns / 1000);
}

// How often a process has given up the processor of its own accord: each
// wake-up of a blocked wait is one.
long voluntary_switches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("voluntary_ctxt_switches:")) return std::atol(line.c_str() + 24);
  }
  return 0;
}

// Reads what the two sides send for `ms` milliseconds; true if `wanted` was seen.
bool pump(int caller, int console, int ms, std::string& seen, const std::string& wanted) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    struct pollfd fds[2] = {{caller, POLLIN, 0}, {console, POLLIN, 0}};
    ::poll(fds, 2, 100);
    char buffer[4096];
    if (fds[0].revents & POLLIN) {
      const ssize_t n = ::read(caller, buffer, sizeof buffer);
      if (n > 0) seen.append(buffer, static_cast<std::size_t>(n));
    }
    if (fds[1].revents & POLLIN) (void)::read(console, buffer, sizeof buffer);
    if (!wanted.empty() && seen.find(wanted) != std::string::npos) return true;
  }
  return wanted.empty();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PATH/TO/mox SOURCE_DIR [SECONDS]\n", argv[0]);
    return 2;
  }
  const std::string mox = argv[1];
  const fs::path source = argv[2];
  const int seconds = argc > 3 ? std::atoi(argv[3]) : 10;
  const std::string driver_line = argc > 4 ? argv[4] : "INTERNAL";

  const mox::testing::ScratchBoard board(source, {{"Alice", 38400, driver_line}}, "mox-bench");
  fs::copy_file(source / "sample/host/player.dat", board.host + "player.dat");

  mox::testing::VisitEnds ends;
  if (!mox::testing::open_visit_ends(ends)) {
    std::perror("mox-idle-bench");
    return 1;
  }
  const pid_t child = mox::testing::launch(
      mox::testing::remote_visit(mox, board.host, board.module, ends.line, ends.console_name));
  ::close(ends.line);
  const int caller = ends.caller, console = ends.console;

  std::string seen;
  // The version line comes first, then the pause's prompt is drawn a letter at a time.
  if (!pump(caller, console, 5000, seen, "v2.52\r\n") || !pump(caller, console, 2000, seen, "m>")) {
    std::fprintf(stderr, "mox-idle-bench: the visit never reached its first pause\n");
    ::kill(child, SIGKILL);
    return 1;
  }
  const long before = cpu_us(child);
  const long switches_before = voluntary_switches(child);
  const auto started = std::chrono::steady_clock::now();
  pump(caller, console, seconds * 1000, seen, "");
  const long after = cpu_us(child);
  const long wake_ups = voluntary_switches(child) - switches_before;
  const double waited =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf(
      "%s driver: waited %.1f s for a key: the visit used %.1f ms of processor time (%.3f%%) "
      "and woke %.2f times a second (goal: at most 1)\n",
      driver_line == "FOSSIL" ? "FOSSIL" : "internal UART", waited,
      static_cast<double>(after - before) / 1000,
      100.0 * static_cast<double>(after - before) / (waited * 1e6),
      static_cast<double>(wake_ups) / waited);

  ::close(caller);  // the caller hangs up; the visit ends without saving
  mox::testing::wait_exit(child);
  ::close(console);
  ::close(ends.console_slave);
  return 0;
}
