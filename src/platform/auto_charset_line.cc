/*
 * Wraps a line so that its first set_line also asks the terminal which character set it uses. By
 * the answer, it then stacks a report filter and a UTF-8 layer on the inner line. Later set_line
 * calls only pass the mode on.
 */
#include "platform/auto_charset_line.h"

#include <utility>

#include "platform/cursor_report_filter.h"
#include "platform/utf8_line.h"

namespace mox {

AutoCharsetLine::AutoCharsetLine(std::unique_ptr<LineDevice> inner, Clock& clock,
                                 std::function<bool()> ready,
                                 std::function<void(CharsetAnswer)> found)
    : LineLayer(std::move(inner)),
      clock_(clock),
      ready_(std::move(ready)),
      found_(std::move(found)) {}

void AutoCharsetLine::set_line(int32_t bits_per_second, int data_bits, char parity, int stop_bits) {
  LineLayer::set_line(bits_per_second, data_bits, parity, stop_bits);
  if (asked_) return;
  asked_ = true;
  CharsetProbeResult probe = ask_terminal_charset(inner(), clock_, ready_);
  // With no answer, a report may still come late, so the filter is needed to drop it. Keys typed
  // during the probe are handed to the filter so they still reach the game.
  const bool awaited = probe.answer == CharsetAnswer::kNone;
  if (awaited || !probe.typed.empty()) {
    wrap_inner([&](std::unique_ptr<LineDevice> line) {
      return std::make_unique<CursorReportFilter>(std::move(line), clock_, std::move(probe.typed),
                                                  awaited);
    });
  }
  if (probe.answer == CharsetAnswer::kUtf8) {
    wrap_inner([](std::unique_ptr<LineDevice> line) {
      return std::make_unique<Utf8Line>(std::move(line));
    });
  }
  if (found_) found_(probe.answer);
}

}  // namespace mox
