// Turns the bytes a terminal sends for its keys into keys, for the sysop's
// keyboard and the caller's line alike. Plain bytes pass through (DEL, which
// today's terminals send for Backspace, as BS). A terminal key (an ESC [ or
// ESC O sequence: cursor keys, Home, End, Insert, Delete, PgUp, PgDn, the
// function keys, a cursor position report) is one key or none: F1-F10 become
// extended keys 59-68 (from the xterm forms ESC O P..S and ESC [15~..ESC
// [21~, the rxvt and PuTTY forms ESC [11~..ESC [14~ and the Linux console's
// ESC [[A..ESC [[E), every other one is swallowed whole. An ESC that starts no
// sequence is a key, and so is the byte that followed it: ESC and the next key
// typed together, arriving in one read, lose neither. A lone ESC is a key
// once no further byte has come for kSequenceTimeoutMs; a sequence left
// unfinished that long is dropped, its bytes never becoming keys.
#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace mox {

struct DecodedKey {
  // The PC keyboard's scan codes of F1 and F10; F2-F9 lie between.
  static constexpr uint8_t kF1 = 59;
  static constexpr uint8_t kF10 = 68;

  bool extended = false;  // an F key: `code` is its scan code, kF1 to kF10
  uint8_t code = 0;
  bool operator==(const DecodedKey&) const = default;

  // 1-10 for F1-F10, 0 for every other key.
  int function_number() const {
    return extended && code >= kF1 && code <= kF10 ? code - kF1 + 1 : 0;
  }
};

class KeyDecoder {
 public:
  // Long enough for a sequence a network line splits across packets (a
  // caller's line, a sysop on a remote terminal); a lone ESC waits as long.
  static constexpr int kSequenceTimeoutMs = 500;

  // One byte from the terminal, received at `now_ms`.
  void feed(uint8_t byte, int64_t now_ms);
  // Settles a sequence no byte has followed for kSequenceTimeoutMs.
  void expire(int64_t now_ms);
  // The oldest key decoded and not yet taken.
  std::optional<DecodedKey> next();

  // A sequence is unfinished: more bytes or its time-out will settle it.
  bool pending() const { return !sequence_.empty() || discarding_; }
  // When an unfinished sequence settles by time alone.
  int64_t settles_at_ms() const { return last_byte_at_ms_ + kSequenceTimeoutMs; }
  bool has_keys() const { return !keys_.empty(); }

 private:
  void start_or_pass(uint8_t byte, int64_t now_ms);

  std::string sequence_;
  // An over-long sequence was dropped; its remaining parameter bytes and its
  // final byte are swallowed too.
  bool discarding_ = false;
  std::deque<DecodedKey> keys_;
  int64_t last_byte_at_ms_ = 0;
};

}  // namespace mox
