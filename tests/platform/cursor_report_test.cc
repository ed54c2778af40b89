// Finding a cursor position report among the caller's keys, whole or cut off
// at the end of what has come so far.
#include "platform/cursor_report.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

using Found = CursorReportSearch::Found;

TEST(CursorReportTest, ReportsAmongKeys) {
  // Each case gives the bytes searched and the result wanted; cases that expect nothing leave at,
  // length, row and column at zero, since the loop never compares them.
  struct Case {
    const char* name;
    std::string bytes;
    Found found;
    // Offset of the report's Escape byte, or of the Escape that starts an unfinished tail.
    std::size_t at = 0;
    std::size_t length = 0;
    int row = 0;
    int column = 0;
  };
  // For "ab\x1b[1;3Rcd" the report starts at 2 and runs 6 bytes (Escape, bracket, 1, semicolon, 3,
  // R), giving row 1 and column 3. Five digits are accepted and six are not, even when cut off.
  const Case cases[] = {
      {"nothing", "", Found::kNothing},
      {"keys alone", "kkh\r", Found::kNothing},
      {"a report", "\x1b[24;2R", Found::kReport, 0, 7, 24, 2},
      {"between keys", "ab\x1b[1;3Rcd", Found::kReport, 2, 6, 1, 3},
      {"after an arrow key", "\x1b[A\x1b[5;80R", Found::kReport, 3, 7, 5, 80},
      {"after a lone Escape", "\x1b\x1b[3;4R", Found::kReport, 1, 6, 3, 4},
      {"the largest numbers", "\x1b[99999;99999R", Found::kReport, 0, 14, 99999, 99999},
      {"the first of two", "\x1b[1;2R\x1b[1;3R", Found::kReport, 0, 6, 1, 2},
      {"cut off after the Escape", "x\x1b", Found::kUnfinished, 1},
      {"cut off after the bracket", "x\x1b[", Found::kUnfinished, 1},
      {"cut off in the row", "\x1b[24", Found::kUnfinished, 0},
      {"cut off after the semicolon", "\x1b[24;", Found::kUnfinished, 0},
      {"cut off in the column", "ab\x1b[24;12", Found::kUnfinished, 2},
      {"cut off after a key that is not one", "\x1b[Ax\x1b[2", Found::kUnfinished, 4},
      {"an arrow key", "\x1b[A", Found::kNothing},
      {"a function key", "\x1b[21~", Found::kNothing},
      {"another final byte", "\x1b[24;2x", Found::kNothing},
      {"no row", "\x1b[;2R", Found::kNothing},
      {"no column", "\x1b[2;R", Found::kNothing},
      {"one number", "\x1b[2R", Found::kNothing},
      {"too many digits", "\x1b[123456;2R", Found::kNothing},
      {"too many digits, cut off", "\x1b[1;123456", Found::kNothing},
      {"Escape and O", "\x1bOP", Found::kNothing},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const CursorReportSearch search = find_cursor_report(c.bytes);
    EXPECT_EQ(search.found, c.found);
    // The checks grow with the result: kNothing compares only found, kUnfinished also compares at,
    // and kReport compares length, row and column too.
    if (c.found == Found::kNothing) continue;
    EXPECT_EQ(search.at, c.at);
    if (c.found != Found::kReport) continue;
    EXPECT_EQ(search.length, c.length);
    EXPECT_EQ(search.row, c.row);
    EXPECT_EQ(search.column, c.column);
  }
}

}  // namespace
}  // namespace mox
