#include "door/key_decoder.h"

#include <array>
#include <string_view>
#include <utility>

namespace mox {

namespace {

constexpr uint8_t kEsc = 27;
constexpr uint8_t kF1 = ConsoleKey::kF1;
// A terminal's Backspace key sends DEL; the PC keyboard's sends BS.
constexpr uint8_t kDelete = 127;
constexpr uint8_t kBackspace = 8;

ConsoleKey plain_key(uint8_t byte) {
  return ConsoleKey{false, byte == kDelete ? kBackspace : byte};
}
// No key of a terminal's is longer; a longer run is given back as keys.
constexpr std::size_t kLongestSequence = 16;
// The keys a terminal sends as ESC O and one byte: arrows, Home and End,
// F1-F4, and the keypad in its application mode.
constexpr std::string_view kSs3Finals = "ABCDEFHMPQRSXjklmnopqrstuvwxy";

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

enum class Shape { kUnfinished, kComplete, kBroken };

// How the bytes collected so far stand against the sequences a terminal
// sends for its keys: ESC O and a key's byte, ESC [ [ and a letter (the Linux
// console's F1-F5), and ESC [ with parameters and a final byte.
Shape shape_of(std::string_view s) {
  if (s.size() < 2) return Shape::kUnfinished;
  if (s[1] == 'O') {
    if (s.size() == 2) return Shape::kUnfinished;
    return kSs3Finals.find(s[2]) != std::string_view::npos ? Shape::kComplete : Shape::kBroken;
  }
  if (s[1] != '[') return Shape::kBroken;
  if (s.size() == 2) return Shape::kUnfinished;
  const auto last = static_cast<unsigned char>(s.back());
  if (s[2] == '[') {
    if (s.size() == 3) return Shape::kUnfinished;
    return last >= 'A' && last <= 'E' ? Shape::kComplete : Shape::kBroken;
  }
  if (last >= 0x40 && last <= 0x7E) return Shape::kComplete;
  // Parameter and intermediate bytes: the sequence goes on.
  if (last >= 0x20 && last <= 0x3F) return Shape::kUnfinished;
  return Shape::kBroken;
}

}  // namespace

void KeyDecoder::feed(uint8_t byte, int64_t now_ms) {
  // A time-out that passed unasked: what was collected stood alone.
  expire(now_ms);
  if (sequence_.empty()) {
    start_or_pass(byte, now_ms);
    return;
  }
  sequence_ += static_cast<char>(byte);
  last_byte_at_ms_ = now_ms;
  switch (shape_of(sequence_)) {
    case Shape::kUnfinished:
      if (sequence_.size() >= kLongestSequence) give_back();
      return;
    case Shape::kComplete: {
      const std::string done = std::exchange(sequence_, {});
      for (const auto& [text, code] : kFunctionKeys) {
        if (done == text) keys_.push_back(ConsoleKey{true, code});
      }
      return;  // a key of the terminal's the game has no use for
    }
    case Shape::kBroken: {
      // The byte that broke it may start a sequence of its own.
      sequence_.pop_back();
      give_back();
      start_or_pass(byte, now_ms);
      return;
    }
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
  if (!sequence_.empty() && now_ms - last_byte_at_ms_ >= kEscTimeoutMs) give_back();
}

void KeyDecoder::give_back() {
  const std::string bytes = std::exchange(sequence_, {});
  for (const char c : bytes)
    keys_.push_back(plain_key(static_cast<uint8_t>(c)));
}

std::optional<ConsoleKey> KeyDecoder::next() {
  if (keys_.empty()) return std::nullopt;
  const ConsoleKey key = keys_.front();
  keys_.pop_front();
  return key;
}

}  // namespace mox
