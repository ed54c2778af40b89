// The terminal's answer to the question about its cursor, among the caller's
// keys: the search finds the first whole report ESC [ row ; column R (one to
// five digits each) or else the start of one cut off by the end; the filter
// in front of the line takes out the first report and hands over every other
// byte in order, in reads cut at any byte. While time stands still nothing
// held back is let go before the line ends; when time passes, held bytes may
// go on as keys, so at most one report is taken out.
//
// Input: one byte (bit 0: the report is awaited; the rest: the milliseconds,
// in eights, that pass each time the filter looks at the clock), the keys
// typed before, a zero byte, then the stream (see fuzz::chop_stream).
#include <cstdint>
#include <memory>
#include <string>

#include "fuzz_support.h"
#include "platform/cursor_report.h"
#include "platform/cursor_report_filter.h"
#include "support/fakes.h"

namespace mox {

namespace {

struct Report {
  std::size_t length = 0;  // 0: no whole report
  int row = 0;
  int column = 0;
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A whole report at the start of `bytes`.
Report report_at(std::string_view bytes) {
  if (!bytes.starts_with("\x1b[")) return {};
  std::size_t i = 2;
  // A run of one to five digits, as a number.
  const auto number = [&](int& value) {
    const std::size_t from = i;
    while (i < bytes.size() && is_digit(bytes[i]))
      ++i;
    if (i - from < 1 || i - from > 5) return false;
    value = std::stoi(std::string(bytes.substr(from, i - from)));
    return true;
  };
  Report report;
  if (!number(report.row) || i == bytes.size() || bytes[i++] != ';') return {};
  if (!number(report.column) || i == bytes.size() || bytes[i++] != 'R') return {};
  report.length = i;
  return report;
}

// The bytes are the beginning of a report that the end cut off: some ending
// makes them a whole one.
bool cut_report(std::string_view bytes) {
  constexpr std::size_t kLongestReport = 14;  // ESC [ 5 digits ; 5 digits R
  if (bytes.size() >= kLongestReport) return false;
  for (const char* ending : {"R", "1R", ";1R", "1;1R", "[1;1R"}) {
    if (report_at(std::string(bytes) + ending).length ==
        bytes.size() + std::string_view(ending).size())
      return true;
  }
  return false;
}

void check_search(std::string_view bytes) {
  const CursorReportSearch found = find_cursor_report(bytes);
  using Found = CursorReportSearch::Found;
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const Report whole = report_at(bytes.substr(at));
    if (whole.length > 0) {
      MOX_FUZZ_CHECK(found.found == Found::kReport && found.at == at);
      MOX_FUZZ_CHECK(found.length == whole.length);
      MOX_FUZZ_CHECK(found.row == whole.row && found.column == whole.column);
      return;
    }
    if (bytes[at] == '\x1b' && cut_report(bytes.substr(at))) {
      MOX_FUZZ_CHECK(found.found == Found::kUnfinished && found.at == at);
      return;
    }
  }
  MOX_FUZZ_CHECK(found.found == Found::kNothing);
}

// The input with its first whole report taken out.
std::string without_first_report(const std::string& input) {
  for (std::size_t at = 0; at < input.size(); ++at) {
    const std::size_t length = report_at(std::string_view(input).substr(at)).length;
    if (length > 0) return input.substr(0, at) + input.substr(at + length);
  }
  return input;
}

// The keys are the input, or the input with one whole report taken out.
bool at_most_one_report_out(const std::string& input, const std::string& keys) {
  if (keys == input) return true;
  if (keys.size() >= input.size()) return false;
  const std::size_t length = input.size() - keys.size();
  for (std::size_t at = 0; at + length <= input.size(); ++at) {
    if (report_at(std::string_view(input).substr(at)).length == length &&
        input.substr(0, at) + input.substr(at + length) == keys)
      return true;
  }
  return false;
}

// A clock that moves on by a fixed step each time it is read.
class SteppingClock : public testing::FakeClock {
 public:
  explicit SteppingClock(int64_t step) : step_(step) {}
  int64_t monotonic_ms() override { return monotonic += step_; }

 private:
  int64_t step_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const bool awaited = (data[0] & 1) != 0;
  const int64_t step_ms = (data[0] >> 1) * 8;
  const auto parts = fuzz::split_parts(data + 1, size - 1, 2);
  const fuzz::ChoppedStream stream = fuzz::chop_stream(parts[1]);
  const std::string typed(parts[0]);
  const std::string input = typed + std::string(stream.bytes);
  check_search(input);

  SteppingClock clock(step_ms);
  CursorReportFilter line(std::make_unique<fuzz::ScriptedLine>(stream), clock, typed, awaited);
  const std::string keys = fuzz::read_until_gone(line, stream);
  if (!awaited) {
    MOX_FUZZ_CHECK(keys == input);
  } else if (step_ms == 0) {
    MOX_FUZZ_CHECK(keys == without_first_report(input));
  } else {
    MOX_FUZZ_CHECK(at_most_one_report_out(input, keys));
  }
  return 0;
}

}  // namespace mox
