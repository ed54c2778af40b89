// Asks a caller's terminal whether it speaks UTF-8, the way boards do: at
// the start of a row it writes "é" in UTF-8 (two bytes: one column on a
// UTF-8 terminal, two characters on a PC-set one), asks where the cursor is
// (ESC [6n), and wipes the row again whatever came back. The report says
// column 2 on a UTF-8 terminal and 3 on a PC-set one.
//
// The answer is waited for with poll on the line's descriptor, at most
// kAnswerWaitMs (less when the line goes or a signal ends the run); keys the
// caller types meanwhile are kept for the game, and a report that comes in
// pieces is put together.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/line_device.h"

namespace mox {

enum class CharsetAnswer { kUtf8, kPcSet, kNone };

struct CharsetProbeResult {
  CharsetAnswer answer = CharsetAnswer::kNone;
  // The caller's bytes that came in while the door waited (not the report),
  // and an unfinished report when the time ran out in the middle of one.
  std::string typed;
};

namespace charset_probe {
inline constexpr std::string_view kQuestion = "\r\xc3\xa9\x1b[6n";
inline constexpr std::string_view kWipe = "\r\x1b[K";
inline constexpr int kAnswerWaitMs = 500;
// The most of the caller's keys kept while waiting: a flood ends the wait.
inline constexpr std::size_t kTypedLimit = 4096;
}  // namespace charset_probe

// `ready` says when the line may be asked (a telnet client has answered the
// door's offers, so it sends each key as it comes); it is waited for first,
// at most another kAnswerWaitMs. A line that is gone gets no answer.
CharsetProbeResult ask_terminal_charset(LineDevice& line, Clock& clock,
                                        const std::function<bool()>& ready = {});

}  // namespace mox
