// The host's list of in-game modules, 3rdparty.dat, as the installer changes
// it: the module's entry (the command line, then the name line) added or
// taken out, and every other byte of the list as the sysop left it, line ends
// included. Only a DOS end-of-file mark at the very end is dropped, so that
// an entry added after it is not hidden from the host.
#pragma once

#include <string>
#include <string_view>

namespace mox {

// Whether a line of the list is the entry line.
bool lists_entry(std::string_view list, std::string_view entry);

// The list with the entry line and `name_line` after its last line, each
// ending in CR LF (a last line without its line end gets one first).
std::string with_entry(std::string_view list, std::string_view entry, std::string_view name_line);

// The list without every entry line and the line after each.
std::string without_entry(std::string_view list, std::string_view entry);

}  // namespace mox
