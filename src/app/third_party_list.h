// The host's list of in-game modules, 3rdparty.dat, as the installer changes
// it: the module's entry (the command line, then the name line) added or
// taken out, and every other byte of the list as the sysop left it, line ends
// included. A DOS end-of-file mark at the very end is dropped; the entry
// goes before any other mark, so that a reader that stops at the first mark,
// as the host's DOS programs do, finds it.
#pragma once

#include <string>
#include <string_view>

namespace mox {

// Whether a line of the list before its first end-of-file mark is the entry
// line.
bool lists_entry(std::string_view list, std::string_view entry);

// The list with the entry line and `name_line` after its last line before
// any end-of-file mark, each ending in CR LF (a line before them without its
// line end gets one first).
std::string with_entry(std::string_view list, std::string_view entry, std::string_view name_line);

// The list without every entry line and the line after each.
std::string without_entry(std::string_view list, std::string_view entry);

}  // namespace mox
