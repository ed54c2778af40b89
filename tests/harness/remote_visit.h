// How a board starts the real program for a caller on a line, with the
// sysop's console on a terminal: the setup the benchmarks and the tests with
// a caller on a line share.
#pragma once

#include <sys/ioctl.h>

#include <string>

#include "harness/launcher.h"

namespace mox::testing {

// A visit on node 1 of the board in `host` and `module`: the program's end of
// the caller's line handed over as descriptor 3 (`line`), MOX_PORT1 set to
// `port`, MOX_CONSOLE to the terminal `console`; standard input and output on
// /dev/null, standard error the parent's, and a session of its own, so the
// console is not its controlling terminal. More of the environment may be
// added after these two.
ChildSetup remote_visit(const std::string& program, const std::string& host,
                        const std::string& module, int line, const std::string& console,
                        const std::string& port = "fd:3");

// The two sides of such a visit as a benchmark opens them: the caller's line
// as a socket pair (`caller` the caller's end, `line` the program's) and the
// console as a pseudo-terminal (`console` the sysop's end, `console_name` the
// terminal the program opens).
struct VisitEnds {
  int caller = -1;
  int line = -1;
  int console = -1;
  int console_slave = -1;
  std::string console_name;
};
// Opens both, the terminal `size` large (the system's default when null);
// false, errno set, when either cannot be opened.
bool open_visit_ends(VisitEnds& ends, const struct winsize* size = nullptr);

}  // namespace mox::testing
