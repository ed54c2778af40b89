/*
 * Tests the list functions directly: with_entry adds the entry and name lines, lists_entry finds
 * an entry, and without_entry removes it with its name. Each case checks the exact bytes, so line
 * ends and DOS end-of-file marks matter.
 */
#include "app/third_party_list.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

constexpr std::string_view kEntry = "/bbs/mox/mox * /bbs/kesh/ /bbs/mox";
constexpr std::string_view kName = "Gravenholt";

TEST(ThirdPartyList, AddingKeepsEveryByteButALastEndOfFileMark) {
  // The entry and the name as two CR LF lines, expected after whatever each case keeps.
  const std::string added = std::string(kEntry) + "\r\n" + std::string(kName) + "\r\n";
  const struct {
    const char* name;
    std::string list;
    std::string kept;
    std::string after = "";  // what stays after the entry
  } cases[] = {
      {"an empty list", "", ""},
      {"DOS lines", "a * x\r\nA\r\n", "a * x\r\nA\r\n"},
      {"Unix lines stay Unix lines", "a * x\nA\n", "a * x\nA\n"},
      {"a last line without its line end", "a * x\r\nA", "a * x\r\nA\r\n"},
      {"a last end-of-file mark", "a * x\r\nA\r\n\x1a", "a * x\r\nA\r\n"},
      // Before a mark that is not the last byte, which a DOS reader stops at.
      {"a mark before more lines", "a\r\n\x1a\r\nb\r\n", "a\r\n", "\x1a\r\nb\r\n"},
      {"two marks", "a\r\n\x1a\x1a", "a\r\n", "\x1a"},
      {"a mark after a line without its end", "a\x1a\r\n", "a\r\n", "\x1a\r\n"},
      {"CR CR LF lines", "a * x\r\r\nA\r\r\n", "a * x\r\r\nA\r\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string list = with_entry(c.list, kEntry, kName);
    // Added lines always end in CR LF, even after Unix lines. A last line without its end gets CR
    // LF first, only a final end-of-file mark is dropped, and any other mark stays after the
    // entry.
    EXPECT_EQ(list, c.kept + added + c.after);
    EXPECT_TRUE(lists_entry(list, kEntry));
    // The list before adding must not already count as listing the entry.
    EXPECT_FALSE(lists_entry(c.list, kEntry));
  }
  // An entry after the first mark is one the host never sees.
  EXPECT_FALSE(lists_entry("a\r\n\x1a\r\n" + added, kEntry));
  // A line that ends in CR CR LF still counts as the entry.
  EXPECT_TRUE(lists_entry(std::string(kEntry) + "\r\r\nG\r\r\n", kEntry));
}

TEST(ThirdPartyList, RemovingTakesEachEntryWithItsNameAndNothingElse) {
  const std::string entry(kEntry);
  const struct {
    const char* name;
    std::string list;
    std::string kept;
  } cases[] = {
      {"between others", "a\r\n" + entry + "\r\nG\r\nb\n", "a\r\nb\n"},
      {"twice", entry + "\r\nG\r\nb\r\n" + entry + "\nG\n", "b\r\n"},
      {"last, without its name", "a\r\n" + entry, "a\r\n"},
      {"before a last end-of-file mark", entry + "\r\nG\r\n\x1a", ""},
      {"a line that only begins like it", entry + " x\r\nG\r\n", entry + " x\r\nG\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Every copy goes together with the name line after it, and a final end-of-file mark goes too.
    // A line that only begins like the entry stays, and a last entry without a name goes alone.
    EXPECT_EQ(without_entry(c.list, kEntry), c.kept);
    EXPECT_FALSE(lists_entry(without_entry(c.list, kEntry), kEntry));
  }
}

}  // namespace
}  // namespace mox
