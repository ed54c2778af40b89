// The screens of the inner castle that ship in MOX.PHE: each offers exactly
// the keys its place acts on (the prompt adds V and ? itself).
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "harness/files.h"

namespace mox {
namespace {

// The keys a section offers, written as "[X]" in its menu lines.
std::set<char> keys_offered(const std::string& display, const std::string& section) {
  const std::string head = "@#" + section + "\r\n";
  const std::size_t start = display.find(head);
  if (start == std::string::npos) return {};
  const std::size_t body = start + head.size();
  const std::size_t end = display.find("\r\n@#", body);
  const std::string text = display.substr(body, end - body);
  std::set<char> keys;
  const std::string mark = "`0[`%";
  for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at + 1)) {
    keys.insert(text[at + mark.size()]);
  }
  return keys;
}

TEST(InnerCastleScreens, EachOffersExactlyItsKeys) {
  const std::string display = testing::read_file(MOX_SOURCE_DIR "/module/MOX.PHE");
  const struct {
    const char* section;
    std::set<char> keys;
  } screens[] = {
      {"INNERCASTLE", {'P', 'R', 'S', 'T'}},
      {"TREASURY", {'D', 'R', 'W'}},
      {"COURT", {'B', 'L', 'P'}},
      {"SEEMALE", {'1', '2', '3', '4', '5', '6'}},
      {"SEEFEMALE", {'1', '2', '3', '4', '5', '6'}},
      {"SHADOWS", {'A', 'C', 'D', 'I', 'K', 'N'}},
  };
  for (const auto& screen : screens) {
    SCOPED_TRACE(screen.section);
    EXPECT_EQ(keys_offered(display, screen.section), screen.keys);
  }
}

}  // namespace
}  // namespace mox
