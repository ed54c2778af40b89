// Turns the bytes a terminal sends for the sysop's keys into keys: plain
// bytes pass through (DEL, which a terminal's Backspace key sends, as BS),
// F1-F10 become extended keys 59-68 (from the xterm forms ESC O P..S and
// ESC [15~..ESC [21~ and the Linux console's ESC [[A..ESC [[E), and every
// other escape sequence is swallowed. A lone ESC is a key of its own once no
// further byte has come for kEscTimeoutMs; an unfinished sequence after which
// nothing has come for as long is swallowed.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mox {

struct ConsoleKey {
  bool extended = false;  // an F key: `code` is its scan code, 59 (F1) to 68 (F10)
  uint8_t code = 0;
  bool operator==(const ConsoleKey&) const = default;
};

class KeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 40;

  // One byte from the terminal, received at `now_ms`.
  std::optional<ConsoleKey> feed(uint8_t byte, int64_t now_ms);
  // A lone ESC becomes a key once its time-out has passed; an unfinished
  // sequence is dropped then.
  std::optional<ConsoleKey> expire(int64_t now_ms);
  bool pending() const { return !sequence_.empty(); }

 private:
  std::optional<ConsoleKey> finish();

  std::string sequence_;
  int64_t esc_at_ms_ = 0;
  int64_t last_byte_at_ms_ = 0;
};

}  // namespace mox
