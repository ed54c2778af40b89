#include "platform/charset_probe.h"

#include <poll.h>

#include "platform/cursor_report.h"
#include "platform/signals.h"

namespace mox {

using namespace charset_probe;

namespace {

class AnswerWait {
 public:
  AnswerWait(LineDevice& line, Clock& clock) : line_(line), clock_(clock) {}

  // Reads what comes until `done` holds or kAnswerWaitMs pass; false when
  // the time ran out, the line went, the caller flooded it or a signal is
  // ending the run.
  bool until(const std::function<bool()>& done) {
    const int64_t end = clock_.monotonic_ms() + kAnswerWaitMs;
    for (;;) {
      const bool more = take_in();
      if (done()) return true;
      if (!more || ending_signal_caught()) return false;
      const int64_t left = end - clock_.monotonic_ms();
      if (left <= 0) return false;
      struct pollfd readable {
        line_.input_fd(), POLLIN, 0
      };
      ::poll(&readable, 1, static_cast<int>(left));
    }
  }

  std::string input;

 private:
  // Everything the line has now; false when it is gone or too much came.
  bool take_in() {
    uint8_t buffer[256];
    while (input.size() < kTypedLimit) {
      const int n = line_.read_available(buffer, sizeof buffer);
      if (n < 0) return false;
      if (n == 0) return true;
      input.append(reinterpret_cast<const char*>(buffer), static_cast<std::size_t>(n));
    }
    return false;
  }

  LineDevice& line_;
  Clock& clock_;
};

}  // namespace

CharsetProbeResult ask_terminal_charset(LineDevice& line, Clock& clock,
                                        const std::function<bool()>& ready) {
  AnswerWait wait(line, clock);
  if (ready) wait.until(ready);
  line.write_all(std::string(kQuestion));
  // Keys typed before the question are no answer to it, whatever they look like.
  const std::size_t asked_at = wait.input.size();
  CursorReportSearch report;
  wait.until([&] {
    report = find_cursor_report(std::string_view(wait.input).substr(asked_at));
    return report.found == CursorReportSearch::Found::kReport;
  });
  line.write_all(std::string(kWipe));

  CharsetProbeResult result;
  result.typed = std::move(wait.input);
  if (report.found == CursorReportSearch::Found::kReport) {
    result.typed.erase(asked_at + report.at, report.length);
    result.answer = report.column == 2 ? CharsetAnswer::kUtf8 : CharsetAnswer::kPcSet;
  }
  return result;
}

}  // namespace mox
