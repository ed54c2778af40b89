// mox.fir, the thoughts left at the fire pit: a DOS text file in the module
// directory holding the latest 20 lines, a thought and its signature for
// each, oldest first.
//
// Every node shares it. A node adds a thought under the file's own lock
// (mox.fiX, platform/lock_file.h): it reads the file whole, keeps the last 18
// lines, adds the new pair and renames a complete new copy of its own
// (replace_file, platform/files.h) over the old one. So two nodes adding at
// once both keep their thoughts, and a reader sees the old file or the new,
// never a half-written one. A node that dies inside leaves at worst its
// copy, cleared by a later rewrite, and a lock that the next writer breaks.
//
// A thought is shown to every later caller, so no control byte (ESC and the
// rest below the blank, and DEL) survives into the file or onto the screen;
// colour codes stay. Lines of a file edited by hand are cut at 255
// characters, and a last line without a line end counts as a line.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "base/text.h"
#include "platform/clock.h"

namespace mox {

inline constexpr const char* kThoughtFileName = "mox.fir";
inline constexpr std::size_t kThoughtLinesKept = 20;

// Blanks, "`8-`4" and the name: two more blanks per backtick in the name,
// so with its colour codes unseen the signature ends in column 74.
Text signature_for(const Text& name);

// The lines of the file as they may be shown; nothing when there is no file.
std::optional<std::vector<Text>> read_thoughts(const std::string& module_dir);

// Adds the thought and its signature, keeping the file at 20 lines.
void add_thought(const std::string& module_dir, Clock& clock, const Text& thought,
                 const Text& name);

}  // namespace mox
