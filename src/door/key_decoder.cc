#include "door/key_decoder.h"

#include <array>
#include <string_view>
#include <utility>

namespace mox {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kF1 = DecodedKey::kF1;
// A terminal's Backspace key sends DEL; the PC keyboard's sends BS.
constexpr uint8_t kDelete = 127;
constexpr uint8_t kBackspace = 8;

DecodedKey plain_key(uint8_t byte) {
  return DecodedKey{false, byte == kDelete ? kBackspace : byte};
}
// No key of a terminal's is longer; a longer run is dropped (prevents a
// flood of parameter bytes from growing the sequence without end).
constexpr std::size_t kLongestSequence = 16;

bool is_parameter(uint8_t byte) {
  return byte >= 0x20 && byte <= 0x3F;
}
bool is_final(uint8_t byte) {
  return byte >= 0x40 && byte <= 0x7E;
}

constexpr std::array<std::pair<std::string_view, uint8_t>, 19> kFunctionKeys{{
    {"\x1bOP", kF1},       {"\x1bOQ", kF1 + 1},   {"\x1bOR", kF1 + 2},   {"\x1bOS", kF1 + 3},
    {"\x1b[11~", kF1},     {"\x1b[12~", kF1 + 1}, {"\x1b[13~", kF1 + 2}, {"\x1b[14~", kF1 + 3},
    {"\x1b[15~", kF1 + 4}, {"\x1b[17~", kF1 + 5}, {"\x1b[18~", kF1 + 6}, {"\x1b[19~", kF1 + 7},
    {"\x1b[20~", kF1 + 8}, {"\x1b[21~", kF1 + 9}, {"\x1b[[A", kF1},      {"\x1b[[B", kF1 + 1},
    {"\x1b[[C", kF1 + 2},  {"\x1b[[D", kF1 + 3},  {"\x1b[[E", kF1 + 4},
}};

enum class Shape { kUnfinished, kComplete, kBroken };

// How the bytes collected so far stand against the sequences a terminal
// sends for its keys: ESC O with optional parameters and a final byte (xterm
// sends a modified F1 as ESC O 2 P), ESC [ [ and a letter (the Linux
// console's F1-F5), and ESC [ with parameters and a final byte.
Shape shape_of(std::string_view s) {
  if (s.size() < 2) return Shape::kUnfinished;
  if (s[1] != 'O' && s[1] != '[') return Shape::kBroken;
  if (s.size() == 2) return Shape::kUnfinished;
  const auto last = static_cast<uint8_t>(s.back());
  if (s[1] == '[' && s[2] == '[') {
    if (s.size() == 3) return Shape::kUnfinished;
    return last >= 'A' && last <= 'E' ? Shape::kComplete : Shape::kBroken;
  }
  if (is_final(last)) return Shape::kComplete;
  if (is_parameter(last)) return Shape::kUnfinished;
  return Shape::kBroken;
}

}  // namespace

void KeyDecoder::feed(uint8_t byte, int64_t now_ms) {
  // A time-out that passed unasked: what was collected stood alone.
  expire(now_ms);
  if (discarding_) {
    last_byte_at_ms_ = now_ms;
    if (is_parameter(byte)) return;
    discarding_ = false;
    if (is_final(byte)) return;
  }
  if (sequence_.empty()) {
    start_or_pass(byte, now_ms);
    return;
  }
  sequence_ += static_cast<char>(byte);
  last_byte_at_ms_ = now_ms;
  switch (shape_of(sequence_)) {
    case Shape::kUnfinished:
      if (sequence_.size() >= kLongestSequence) {
        sequence_.clear();
        discarding_ = true;
      }
      return;
    case Shape::kComplete: {
      const std::string done = std::exchange(sequence_, {});
      for (const auto& [text, code] : kFunctionKeys) {
        if (done == text) keys_.push_back(DecodedKey{true, code});
      }
      return;  // a key of the terminal's the game has no use for
    }
    case Shape::kBroken:
      // ESC and a byte that starts no sequence are two keys. A sequence
      // broken later was a terminal's, garbled: it is dropped. Either way the
      // byte that broke it may start a sequence of its own.
      if (sequence_.size() == 2) keys_.push_back(plain_key(kEsc));
      sequence_.clear();
      start_or_pass(byte, now_ms);
      return;
  }
}

void KeyDecoder::start_or_pass(uint8_t byte, int64_t now_ms) {
  if (byte == kEsc) {
    sequence_.assign(1, static_cast<char>(kEsc));
    last_byte_at_ms_ = now_ms;
    return;
  }
  keys_.push_back(plain_key(byte));
}

void KeyDecoder::expire(int64_t now_ms) {
  if (!pending() || now_ms < settles_at_ms()) return;
  // A lone ESC is the key; an unfinished terminal key never becomes keys.
  if (sequence_.size() == 1) keys_.push_back(plain_key(kEsc));
  sequence_.clear();
  discarding_ = false;
}

std::optional<DecodedKey> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  const DecodedKey key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace mox
