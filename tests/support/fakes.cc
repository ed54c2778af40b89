/*
 * Implements the scripted door's recording and key playback, the scripted random draws, and the
 * ANSI stripping behind visible and console_words.
 */
#include "support/fakes.h"

namespace mox::testing {

// Bytes always go to output_; texts_ only gains a new entry after a wait, otherwise they join the
// last one. waited_ starts true and clear_output sets it again, so texts_ is never empty when
// back() is used.
void ScriptedDoor::add(std::string_view bytes) {
  output_ += bytes;
  if (waited_) {
    texts_.emplace_back(bytes);
    waited_ = false;
  } else {
    texts_.back() += bytes;
  }
}

// on_key runs before any key is taken, so whatever it does lands ahead of the key; keys 0, 1 and
// 14 are passed over, and a script that runs out throws ScriptExhausted.
uint8_t ScriptedDoor::read_key() {
  // The real door sends what it holds before it waits.
  waited_ = true;
  if (on_key) on_key();
  for (;;) {
    if (keys_.empty()) throw ScriptExhausted("the key script ran out");
    const auto key = static_cast<uint8_t>(keys_.front());
    keys_.erase(0, 1);
    if (key != 0 && key != 1 && key != 14) return key;
  }
}

// The line, without its CR, is echoed with CR LF as one write after the CR key.
std::string ScriptedDoor::read_line() {
  std::string line;
  for (;;) {
    const uint8_t key = read_key();
    if (key == '\r') break;
    line += static_cast<char>(key);
  }
  add(line + "\r\n");
  return line;
}

// Every bound is recorded; the next scripted pair answers only if its bound matches, then a
// default for that bound, else it throws. With (80,42) next, draw(10) with no default throws
// naming random(80).
uint16_t ScriptedRandom::draw(uint16_t n) {
  drawn_.push_back(n);
  if (!script_.empty() && script_.front().first == n) {
    const uint16_t value = script_.front().second;
    script_.pop_front();
    return value;
  }
  if (const auto d = defaults_.find(n); d != defaults_.end()) return d->second;
  std::string expected =
      script_.empty() ? "nothing" : "random(" + std::to_string(script_.front().first) + ")";
  throw ScriptExhausted("unexpected draw random(" + std::to_string(n) + "), script expects " +
                        expected);
}

namespace {

// A CSI sequence is skipped up to and including its first letter; with moves_as_blanks a final H
// leaves one blank. An ESC not followed by '[' is kept.
std::string strip_sequences(const std::string& bytes, bool moves_as_blanks) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\x1b' && i + 1 < bytes.size() && bytes[i + 1] == '[') {
      i += 2;
      while (i < bytes.size() &&
             !((bytes[i] >= 'A' && bytes[i] <= 'Z') || (bytes[i] >= 'a' && bytes[i] <= 'z'))) {
        ++i;
      }
      if (moves_as_blanks && i < bytes.size() && bytes[i] == 'H') out += ' ';
      continue;
    }
    out += bytes[i];
  }
  return out;
}

}  // namespace

// Only one blank of each run survives, after sequences are stripped.
std::string console_words(const std::string& bytes) {
  std::string words;
  for (char c : strip_sequences(bytes, true)) {
    if (c == ' ' && !words.empty() && words.back() == ' ') continue;
    words += c;
  }
  return words;
}

std::string visible(const std::string& bytes) {
  return strip_sequences(bytes, false);
}

}  // namespace mox::testing
