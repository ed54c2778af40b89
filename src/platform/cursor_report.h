// A terminal's cursor position report, ESC [ row ; column R: its answer to
// ESC [6n. Found among the caller's keys, which may come before and after
// it in the same read, and recognised while it is still arriving.
#pragma once

#include <cstddef>
#include <string_view>

namespace mox {

struct CursorReportSearch {
  enum class Found {
    kNothing,     // no report, and none starting at the end
    kUnfinished,  // a report may be starting at `at`, cut off by the end
    kReport,      // a whole report at `at`, `length` bytes
  };
  Found found = Found::kNothing;
  std::size_t at = 0;
  std::size_t length = 0;
  int row = 0;
  int column = 0;
};

// Each number has at most this many digits: a run of digits from the caller
// is not held back as the start of a report for ever.
inline constexpr int kCursorReportDigits = 5;

// The first whole report in `bytes`, else the start of one cut off at the end.
CursorReportSearch find_cursor_report(std::string_view bytes);

}  // namespace mox
