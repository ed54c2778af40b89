// How the program is started, for the sysop who got it wrong and for --help:
// the usage lines, and under them for --help the environment the program
// reads and where its manual page is.
#pragma once

#include <string>
#include <string_view>

namespace mox {

// The three usage lines, each ended by `line_end`.
std::string usage(std::string_view line_end);

// The usage lines, the environment a line a variable, the manual page and
// the version line last, "\n" ended.
std::string help_text();

}  // namespace mox
