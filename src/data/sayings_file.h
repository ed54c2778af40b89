// mox.she, the ten sayings on Ruffles the Barbarian's sign: a DOS text file
// in the module directory, a saying a line, which the sysop may write by
// hand and a caller may change one of on the road to the castle.
//
// Every node shares it. A saying is replaced under the file's own lock
// (mox.shX): the file is read whole, the saying put in its place, and a
// complete new copy of the node's own renamed over the old one, so two nodes
// rewriting at once keep each other's sayings and a reader never sees half a
// file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "platform/clock.h"

namespace mox {

inline constexpr std::string_view kSayingsFileName = "mox.she";
inline constexpr std::size_t kSayings = 10;

// The file's lines as they stand (any number of them).
std::vector<Text> read_sayings(const std::string& module_dir);

// Puts `saying` in place of saying number `index` (0-9). The file is written
// back with exactly ten lines: missing ones empty, extra ones dropped.
void replace_saying(const std::string& module_dir, Clock& clock, std::size_t index,
                    const Text& saying);

}  // namespace mox
