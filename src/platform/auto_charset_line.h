// A caller whose character set is found out rather than set
// (MOX_CHARSET<n>=auto). The terminal is asked (charset_probe) when the line
// is first given its mode, which the drivers do right after opening the
// port: a tty answers only once it is raw, at the speed the driver chose.
// Then the line goes on as a UTF-8 line or as the PC set itself; the keys
// typed meanwhile still reach the game, and a report that comes too late
// does not (cursor_report_filter). Nothing is sent or read differently
// before that.
#pragma once

#include <functional>
#include <memory>

#include "platform/charset_probe.h"
#include "platform/clock.h"
#include "platform/line_layer.h"

namespace mox {

class AutoCharsetLine : public LineLayer {
 public:
  // `ready` as for ask_terminal_charset; `found` hears the answer.
  AutoCharsetLine(std::unique_ptr<LineDevice> inner, Clock& clock, std::function<bool()> ready,
                  std::function<void(CharsetAnswer)> found);

  void set_line(int32_t bits_per_second, int data_bits, char parity, int stop_bits) override;

 private:
  Clock& clock_;
  std::function<bool()> ready_;
  std::function<void(CharsetAnswer)> found_;
  bool asked_ = false;
};

}  // namespace mox
