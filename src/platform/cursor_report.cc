#include "platform/cursor_report.h"

namespace mox {

namespace {

enum class Match { kNo, kUnfinished, kYes };

// Reads up to kCursorReportDigits digits from `at`; `value` gets them.
// Unfinished when the bytes end while the number still may go on.
Match number(std::string_view bytes, std::size_t& at, int& value) {
  int digits = 0;
  value = 0;
  while (at < bytes.size() && bytes[at] >= '0' && bytes[at] <= '9') {
    if (++digits > kCursorReportDigits) return Match::kNo;
    value = value * 10 + (bytes[at++] - '0');
  }
  if (at == bytes.size()) return Match::kUnfinished;
  return digits > 0 ? Match::kYes : Match::kNo;
}

// Whether a report starts at `start`; on a match, `search` gets it.
Match report_at(std::string_view bytes, std::size_t start, CursorReportSearch& search) {
  std::size_t at = start + 1;  // past the ESC
  if (at == bytes.size()) return Match::kUnfinished;
  if (bytes[at++] != '[') return Match::kNo;
  if (const Match m = number(bytes, at, search.row); m != Match::kYes) return m;
  if (bytes[at++] != ';') return Match::kNo;
  if (const Match m = number(bytes, at, search.column); m != Match::kYes) return m;
  if (bytes[at++] != 'R') return Match::kNo;
  search.at = start;
  search.length = at - start;
  return Match::kYes;
}

}  // namespace

CursorReportSearch find_cursor_report(std::string_view bytes) {
  for (std::size_t i = bytes.find('\x1b'); i != std::string_view::npos;
       i = bytes.find('\x1b', i + 1)) {
    CursorReportSearch search;
    const Match m = report_at(bytes, i, search);
    if (m == Match::kYes) {
      search.found = CursorReportSearch::Found::kReport;
      return search;
    }
    // Only the last bytes can be cut off: nothing follows to look at.
    if (m == Match::kUnfinished) return {CursorReportSearch::Found::kUnfinished, i};
  }
  return {};
}

}  // namespace mox
