// Turns the bytes a terminal sends for the sysop's keys into keys: plain
// bytes pass through (DEL, which a terminal's Backspace key sends, as BS),
// F1-F10 become extended keys 59-68 (from the xterm forms ESC O P..S and
// ESC [15~..ESC [21~ and the Linux console's ESC [[A..ESC [[E), and the
// terminal's other keys (arrows, Home, keypad: a whole ESC [ or ESC O
// sequence) are swallowed. An ESC that starts no such sequence is a key, and
// so is every byte that followed it: ESC and the next key typed together,
// arriving in one read, lose neither. A lone ESC, or a sequence left
// unfinished, gives its bytes as keys once no further byte has come for
// kEscTimeoutMs.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace mox {

struct ConsoleKey {
  // The PC keyboard's scan codes of F1 and F10; F2-F9 lie between.
  static constexpr uint8_t kF1 = 59;
  static constexpr uint8_t kF10 = 68;

  bool extended = false;  // an F key: `code` is its scan code, kF1 to kF10
  uint8_t code = 0;
  bool operator==(const ConsoleKey&) const = default;

  // 1-10 for F1-F10, 0 for every other key.
  int function_number() const {
    return extended && code >= kF1 && code <= kF10 ? code - kF1 + 1 : 0;
  }
};

class KeyDecoder {
 public:
  static constexpr int kEscTimeoutMs = 40;

  // One byte from the terminal, received at `now_ms`.
  void feed(uint8_t byte, int64_t now_ms);
  // Settles a sequence no byte has followed for kEscTimeoutMs.
  void expire(int64_t now_ms);
  // The oldest key decoded and not yet taken.
  std::optional<ConsoleKey> next();

  // A sequence is unfinished: more bytes or its time-out will settle it.
  bool pending() const { return !sequence_.empty(); }
  bool has_keys() const { return !keys_.empty(); }

 private:
  void start_or_pass(uint8_t byte, int64_t now_ms);
  // The sequence was no key of the terminal's: its bytes are keys.
  void give_back();

  std::string sequence_;
  std::deque<ConsoleKey> keys_;
  int64_t last_byte_at_ms_ = 0;
};

}  // namespace mox
