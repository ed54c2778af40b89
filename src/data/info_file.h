// The host's drop file for the node (info.<N>): at the end of a visit its
// fifth line receives the caller's minutes left. Every other line is the
// host's and is copied unchanged.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace mox {

// The file's lines with line 5 replaced; a file shorter than five lines is
// padded with empty lines. Lines end in CR LF.
std::string with_minutes_on_line5(const std::vector<std::string>& lines, int32_t minutes);

// Rewrites the file whole: a complete new copy replaces it in one rename.
void write_minutes_left(const std::string& info_path, int32_t minutes);

}  // namespace mox
