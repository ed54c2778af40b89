// The sections shipped in module/MOX.PHE offer each place's keys, no more
// and no fewer: a menu line is "[" key "]" in colour codes.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/files.h"

namespace mox {
namespace {

// The keys a section lists, from the "@#NAME" line to the next section.
std::set<char> keys_offered(const std::vector<std::string>& lines, const std::string& name) {
  std::set<char> keys;
  bool inside = false;
  for (const std::string& line : lines) {
    if (line.rfind("@#", 0) == 0) {
      inside = line == "@#" + name;
      continue;
    }
    if (!inside) continue;
    for (std::size_t at = line.find("`0[`%"); at != std::string::npos;
         at = line.find("`0[`%", at + 1)) {
      if (at + 5 < line.size()) keys.insert(line[at + 5]);
    }
  }
  return keys;
}

TEST(ModuleSections, EachPlaceOffersExactlyItsKeys) {
  const auto lines = read_text_lines(MOX_SOURCE_DIR "/module/MOX.PHE");
  const struct {
    const char* section;
    std::string keys;
  } cases[] = {
      {"COURTYARD", "FIPRS"},  {"GRAVEYARD", "LRT"}, {"TEMPLE", "DLPR"},
      {"CANDLES", "BGIORSWY"}, {"FIREPIT", "ERT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.section);
    EXPECT_EQ(keys_offered(lines, c.section), std::set<char>(c.keys.begin(), c.keys.end()));
  }
}

}  // namespace
}  // namespace mox
