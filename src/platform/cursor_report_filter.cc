#include "platform/cursor_report_filter.h"

#include <algorithm>
#include <utility>

#include "platform/cursor_report.h"

namespace mox {

CursorReportFilter::CursorReportFilter(std::unique_ptr<LineDevice> inner, Clock& clock,
                                       std::string typed, bool report_awaited)
    : LineLayer(std::move(inner)), clock_(clock), awaited_(report_awaited) {
  (awaited_ ? pending_ : keys_) = std::move(typed);
}

int CursorReportFilter::read_available(uint8_t* buffer, int size) {
  if (size <= 0) return 0;
  // A read that ended inside a report is no reason to report nothing while
  // the rest of the caller's input waits behind it.
  while (awaited_ && keys_.empty()) {
    const int n = gone_ ? -1 : LineLayer::read_available(buffer, size);
    if (n < 0) gone_ = true;
    if (n > 0) pending_.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    sort_pending();
    if (n <= 0) break;
  }
  if (keys_.empty()) {
    if (!awaited_ && pending_.empty()) return LineLayer::read_available(buffer, size);
    return gone_ ? -1 : 0;
  }
  const std::size_t count = std::min(keys_.size(), static_cast<std::size_t>(size));
  std::copy_n(keys_.begin(), count, buffer);
  keys_.erase(0, count);
  return static_cast<int>(count);
}

void CursorReportFilter::sort_pending() {
  const CursorReportSearch search = find_cursor_report(pending_);
  std::size_t keys = pending_.size();
  if (search.found == CursorReportSearch::Found::kReport) {
    pending_.erase(search.at, search.length);
    awaited_ = false;
    keys = pending_.size();
  } else if (search.found == CursorReportSearch::Found::kUnfinished && !gone_) {
    const int64_t now = clock_.monotonic_ms();
    // A start after keys is a new one: its time counts from now.
    if (held_since_ < 0 || search.at > 0) held_since_ = now;
    if (now - held_since_ < kHoldMs) keys = search.at;
  }
  if (keys == pending_.size()) held_since_ = -1;
  keys_.append(pending_, 0, keys);
  pending_.erase(0, keys);
}

}  // namespace mox
