// mox.ins, the insults the Royal Assassin spreads about his victims: a DOS
// text file in the module directory that the sysop writes by hand. Its first
// line holds N, the number of templates (the rest of that line is ignored),
// then come the templates, one a line, with colour codes; the first "*" of a
// template marks where the victim's name goes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mox {

inline constexpr std::string_view kInsultFileName = "mox.ins";

struct InsultFile {
  int32_t count = 0;                   // N, as the first line says
  std::vector<std::string> templates;  // the lines after it, as many as there are
};

// Reads the file. A missing file fails as a missing file; a first line that
// does not start with a number fails as an invalid number.
InsultFile read_insults(const std::string& module_dir);

}  // namespace mox
