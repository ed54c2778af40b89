// mox-console-bench: how many bytes the sysop's console gets for a scripted
// walk, beside what the caller gets. Starts the real program on a scratch
// board with the caller on a socket and the console on a pseudo-terminal of
// the given size, walks the market, the shops, the tavern and the bank one key
// at a time (each key once the screen has settled), and counts both sides.
//
//   mox-console-bench PATH/TO/mox SOURCE_DIR [COLUMNS ROWS [CALLER_LOG CONSOLE_LOG]]
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "harness/files.h"
#include "harness/launcher.h"
#include "harness/remote_visit.h"
#include "harness/scratch_board.h"

namespace {

namespace fs = std::filesystem;

// The keys of the walk: through the gate to the market, then rounds of the
// shops, the tavern and the bank with their menus, and out again.
std::string walk_keys() {
  std::string keys = "kkhap";
  const std::string round = "?w?ra?rt?ry?r";
  while (keys.size() + round.size() <= 198)
    keys += round;
  while (keys.size() < 198)
    keys += "?";
  return keys + "rr";
}

// The caller's screen stops at a pause that is not the walk's own: what came
// since the last key, without its colour changes, ends at a "<MORE>".
bool paused(const std::string& seen, std::size_t since) {
  std::string text;
  for (std::size_t i = since; i < seen.size(); ++i) {
    if (seen[i] == '\x1b') {
      while (i < seen.size() && !std::isalpha(static_cast<unsigned char>(seen[i])))
        ++i;
      continue;
    }
    text += seen[i];
  }
  const std::size_t more = text.rfind("<MORE>");
  return more != std::string::npos && text.find("Your command", more) == std::string::npos;
}

struct Sides {
  int caller;
  int console;
  std::string caller_seen;
  std::string console_seen;
};

// Reads both sides until they have been quiet for `quiet_ms`, or `limit_ms`
// has passed; false once both are closed.
bool settle(Sides& sides, int quiet_ms, int limit_ms) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(limit_ms);
  while (std::chrono::steady_clock::now() < until) {
    struct pollfd fds[2] = {{sides.caller, POLLIN, 0}, {sides.console, POLLIN, 0}};
    if (::poll(fds, 2, quiet_ms) == 0) return true;
    bool open = false;
    char buffer[8192];
    if (fds[0].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = ::read(sides.caller, buffer, sizeof buffer);
      if (n > 0) sides.caller_seen.append(buffer, static_cast<std::size_t>(n));
      open = open || n > 0;
    }
    if (fds[1].revents & (POLLIN | POLLHUP)) {
      const ssize_t n = ::read(sides.console, buffer, sizeof buffer);
      if (n > 0) sides.console_seen.append(buffer, static_cast<std::size_t>(n));
      open = open || n > 0;
    }
    if (!open) return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr,
                 "usage: %s PATH/TO/mox SOURCE_DIR [COLUMNS ROWS [CALLER_LOG CONSOLE_LOG]]\n",
                 argv[0]);
    return 2;
  }
  const std::string mox = argv[1];
  const fs::path source = argv[2];
  struct winsize size {};
  size.ws_col = static_cast<unsigned short>(argc > 4 ? std::atoi(argv[3]) : 80);
  size.ws_row = static_cast<unsigned short>(argc > 4 ? std::atoi(argv[4]) : 25);

  const mox::testing::ScratchBoard board(source, {{"Alice", 38400}}, "mox-bench");
  fs::copy_file(source / "sample/host/player.dat", board.host + "player.dat");

  mox::testing::VisitEnds ends;
  if (!mox::testing::open_visit_ends(ends, &size)) {
    std::perror("mox-console-bench");
    return 1;
  }
  mox::testing::ChildSetup setup =
      mox::testing::remote_visit(mox, board.host, board.module, ends.line, ends.console_name);
  setup.env.emplace_back("MOX_SEED", "1");
  const pid_t child = mox::testing::launch(setup);
  ::close(ends.line);

  Sides sides{ends.caller, ends.console, "", ""};
  settle(sides, 300, 5000);
  const std::string keys = walk_keys();
  std::size_t sent = 0, since = sides.caller_seen.size();
  for (std::size_t next = 0; next < keys.size();) {
    const char key = paused(sides.caller_seen, since) ? ' ' : keys[next++];
    since = sides.caller_seen.size();
    if (::write(sides.caller, &key, 1) != 1) break;
    ++sent;
    if (!settle(sides, 80, 3000)) break;  // the pause's letters come 33 ms apart
  }
  ::shutdown(sides.caller, SHUT_WR);  // a walk that did not end by itself hangs up here
  settle(sides, 300, 5000);
  struct rusage usage {};
  const int exit_code = mox::testing::wait_exit(child, &usage);
  const double cpu_ms = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                        static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  ::close(ends.console_slave);
  settle(sides, 50, 1000);

  const double ratio = static_cast<double>(sides.console_seen.size()) /
                       static_cast<double>(std::max<std::size_t>(sides.caller_seen.size(), 1));
  std::printf(
      "console %dx%d, %zu keys: the caller got %zu bytes, the console %zu (%.2fx; goal <= "
      "1.20x)%s\n",
      size.ws_col, size.ws_row, sent, sides.caller_seen.size(), sides.console_seen.size(), ratio,
      exit_code == 0 ? "" : " [the visit did not end cleanly]");
  std::printf("  the program's processor time for the walk, its waits included: %.0f ms\n", cpu_ms);
  if (argc > 6) {
    mox::testing::write_file(argv[5], sides.caller_seen);
    mox::testing::write_file(argv[6], sides.console_seen);
  }
  ::close(sides.caller);
  ::close(ends.console);
  return exit_code == 0 ? 0 : 1;
}
