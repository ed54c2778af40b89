#include "door/key_decoder.h"

#include <array>
#include <string_view>
#include <utility>

namespace mox {

namespace {

constexpr uint8_t kF1 = 59;
// A terminal's Backspace key sends DEL; the PC keyboard's sends BS.
constexpr uint8_t kDelete = 127;
constexpr uint8_t kBackspace = 8;
// A longer sequence is no key we know; stop collecting it.
constexpr std::size_t kLongestSequence = 16;

constexpr std::array<std::pair<std::string_view, uint8_t>, 15> kFunctionKeys{{
    {"\x1bOP", kF1},
    {"\x1bOQ", kF1 + 1},
    {"\x1bOR", kF1 + 2},
    {"\x1bOS", kF1 + 3},
    {"\x1b[15~", kF1 + 4},
    {"\x1b[17~", kF1 + 5},
    {"\x1b[18~", kF1 + 6},
    {"\x1b[19~", kF1 + 7},
    {"\x1b[20~", kF1 + 8},
    {"\x1b[21~", kF1 + 9},
    {"\x1b[[A", kF1},
    {"\x1b[[B", kF1 + 1},
    {"\x1b[[C", kF1 + 2},
    {"\x1b[[D", kF1 + 3},
    {"\x1b[[E", kF1 + 4},
}};

// Whether the sequence collected so far is complete.
bool complete(const std::string& s) {
  if (s.size() < 2) return false;
  if (s[1] == 'O') return s.size() >= 3;
  if (s[1] != '[') return true;  // ESC and one more byte (an Alt key)
  if (s.size() == 3 && s[2] == '[') return false;
  if (s.size() >= 4 && s[2] == '[') return true;
  const auto last = static_cast<unsigned char>(s.back());
  return s.size() >= 3 && last >= 0x40 && last <= 0x7E;
}

}  // namespace

std::optional<ConsoleKey> KeyDecoder::feed(uint8_t byte, int64_t now_ms) {
  if (sequence_.empty()) {
    if (byte == kDelete) return ConsoleKey{false, kBackspace};
    if (byte != 27) return ConsoleKey{false, byte};
    sequence_.assign(1, static_cast<char>(27));
    esc_at_ms_ = now_ms;
    last_byte_at_ms_ = now_ms;
    return std::nullopt;
  }
  if (sequence_.size() == 1 && now_ms - esc_at_ms_ >= kEscTimeoutMs) {
    // The ESC stood alone; this byte starts afresh. The ESC is lost only if
    // the caller does not ask `expire` in time, which the key wait does.
    sequence_.clear();
    return feed(byte, now_ms);
  }
  sequence_ += static_cast<char>(byte);
  last_byte_at_ms_ = now_ms;
  if (complete(sequence_) || sequence_.size() >= kLongestSequence) return finish();
  return std::nullopt;
}

std::optional<ConsoleKey> KeyDecoder::expire(int64_t now_ms) {
  if (sequence_.empty() || now_ms - last_byte_at_ms_ < kEscTimeoutMs) return std::nullopt;
  // A lone ESC is the Escape key; an unfinished sequence (ESC [ and no more)
  // is swallowed like any other unknown one, or it would wait for the
  // sysop's next key and take it.
  const bool lone_esc = sequence_.size() == 1;
  sequence_.clear();
  if (lone_esc) return ConsoleKey{false, 27};
  return std::nullopt;
}

std::optional<ConsoleKey> KeyDecoder::finish() {
  const std::string done = std::move(sequence_);
  sequence_.clear();
  for (const auto& [text, code] : kFunctionKeys) {
    if (done == text) return ConsoleKey{true, code};
  }
  return std::nullopt;
}

}  // namespace mox
