/*
 * Builds the usage and help texts as strings for the caller to print. usage takes its line end as
 * a parameter, so the same lines serve the console with CR LF and standard output with LF.
 */
#include "app/usage.h"

#include <initializer_list>

#include "base/version.h"

namespace mox {

namespace {

// Every line, an empty one too, gets its own line end; an empty list adds nothing.
void append_lines(std::string& out, std::initializer_list<std::string_view> lines,
                  std::string_view line_end) {
  for (const std::string_view line : lines) {
    out += line;
    out += line_end;
  }
}

}  // namespace

// Hosts and scripts may look for the first two lines: they stay as they are.
std::string usage(std::string_view line_end) {
  std::string out;
  // The two adjacent literals in the second entry join into a single line.
  append_lines(out,
               {
                   "Usage: mox NODE HOSTDIR/ MODULEDIR   a visit, as the host game starts it",
                   "       mox                           the sysop's installer, run in the "
                   "module's directory",
                   "       mox --help | -h | --version",
               },
               line_end);
  return out;
}

std::string help_text() {
  std::string out = usage("\n");
  // Appended after the LF-ended usage lines; the empty entries give blank lines.
  append_lines(
      out,
      {
          "",
          "Environment (n is the port on line 9 of the drop file):",
          "  MOX_PORT<n>     the caller's line: [telnet:](stdio | fd:K | DEVICE)",
          "  MOX_CHARSET<n>  the caller's character set: cp437 (default), utf8 or auto",
          "  MOX_CONSOLE     the path of the terminal for the sysop's console",
          "  MOX_LOG         a file the visit log is appended to (default: no log)",
          "  MOX_SEED        a number seeding the random draws (default: the time of day)",
          "  MOX_IDLE        minutes without a key before the visit ends (default 0: none)",
          "",
          "The manual: man -l MODULEDIR/mox.1",
          version_line(),
      },
      "\n");
  return out;
}

}  // namespace mox
