/*
 * Builds the child setup for a caller's visit on node 1, and opens the ends a benchmark talks
 * through: a socket pair for the line and a pseudo-terminal for the console.
 */
#include "harness/remote_visit.h"

#include <pty.h>
#include <sys/socket.h>

namespace mox::testing {

ChildSetup remote_visit(const std::string& program, const std::string& host,
                        const std::string& module, int line, const std::string& console,
                        const std::string& port) {
  ChildSetup setup;
  setup.argv = {program, "1", host, module};
  setup.env = {{"MOX_PORT1", port}, {"MOX_CONSOLE", console}};
  setup.fds = {{3, line}, {0, kNullDevice}, {1, kNullDevice}};
  setup.new_session = true;
  return setup;
}

bool open_visit_ends(VisitEnds& ends, const struct winsize* size) {
  int pair[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return false;
  ends.caller = pair[0];
  ends.line = pair[1];
  char name[256] = {};
  // name receives the path of the terminal's slave side, which is the name the program is given as
  // its console.
  if (::openpty(&ends.console, &ends.console_slave, name, nullptr, size) != 0) return false;
  ends.console_name = name;
  return true;
}

}  // namespace mox::testing
