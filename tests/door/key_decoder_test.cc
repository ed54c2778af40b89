#include "door/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace mox {
namespace {

std::vector<DecodedKey> take_all(KeyDecoder& decoder) {
  std::vector<DecodedKey> keys;
  while (auto key = decoder.next())
    keys.push_back(*key);
  return keys;
}

// `bytes` arriving `step_ms` apart (0: all in one read), then a quiet spell.
std::vector<DecodedKey> decode(const std::string& bytes, int64_t step_ms = 0) {
  KeyDecoder decoder;
  int64_t now = 0;
  for (char c : bytes) {
    decoder.expire(now);
    decoder.feed(static_cast<uint8_t>(c), now);
    now += step_ms;
  }
  decoder.expire(now + KeyDecoder::kSequenceTimeoutMs);
  EXPECT_FALSE(decoder.pending());
  return take_all(decoder);
}

std::vector<DecodedKey> plain(const std::string& bytes) {
  std::vector<DecodedKey> keys;
  for (char c : bytes)
    keys.push_back({false, static_cast<uint8_t>(c)});
  return keys;
}

TEST(KeyDecoder, FunctionKeysPlainKeysAndWhatEscIsFollowedBy) {
  const DecodedKey f1{true, 59}, f2{true, 60}, f4{true, 62}, f5{true, 63}, f7{true, 65},
      f8{true, 66}, f10{true, 68};
  const DecodedKey a{false, 'a'}, esc{false, 27};
  const struct {
    const char* name;
    std::string bytes;
    std::vector<DecodedKey> keys;
  } cases[] = {
      {"plain", "a\r", {a, {false, '\r'}}},
      {"backspace as the terminal sends it", "a\x7f\b", {a, {false, 8}, {false, 8}}},
      {"xterm F1-F4", "\x1bOP\x1bOQ\x1bOS", {f1, f2, f4}},
      {"xterm F5-F10", "\x1b[15~\x1b[18~\x1b[19~\x1b[21~", {f5, f7, f8, f10}},
      {"linux console", "\x1b[[A\x1b[[E", {f1, f5}},
      {"the terminal's other keys vanish", "\x1b[A\x1b[1;5C\x1b[24~\x1bOH\x1bOwa", {a}},
      {"ESC and a key in one read", "\x1bh", {esc, {false, 'h'}}},
      {"ESC twice", "\x1b\x1b", {esc, esc}},
      {"ESC before a function key", "\x1b\x1bOP", {esc, f1}},
      {"ESC O and parameters", "\x1bO2Pa", {a}},
      {"ESC [ broken by a control byte", "\x1b[\r", {{false, '\r'}}},
      {"ESC [ [ and no console key", "\x1b[[za", plain("za")},
      {"a function key and what came with it", "\x1b[17~h", {{true, 64}, {false, 'h'}}},
      {"rxvt and PuTTY F1-F4", "\x1b[11~\x1b[14~", {f1, f4}},
      {"PuTTY's Home and End, SyncTERM's", "\x1b[1~\x1b[4~\x1b[H\x1b[Ka", {a}},
      {"a cursor position report", "\x1b[24;80Ra", {a}},
      {"a lone ESC after its time-out", "\x1b", {esc}},
      {"ESC [ left unfinished is dropped", "\x1b[", {}},
      {"ESC O left unfinished is dropped", "\x1bO", {}},
      {"F10 cut short is dropped", "\x1b[21", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, TimeOutFromBothSides) {
  constexpr int64_t kT = KeyDecoder::kSequenceTimeoutMs;
  KeyDecoder decoder;
  // Within the time-out the sequence goes on; the time counts from its last
  // byte, so F10 split three ways over most of a second is still F10.
  decoder.feed(27, 1000);
  decoder.expire(1000 + kT - 1);
  decoder.feed('[', 1000 + kT - 1);
  decoder.feed('2', 1000 + kT - 1);
  decoder.expire(1000 + 2 * kT - 2);
  EXPECT_TRUE(decoder.pending());
  decoder.feed('1', 1000 + 2 * kT - 2);
  decoder.feed('~', 1000 + 2 * kT - 2);
  EXPECT_EQ(take_all(decoder), (std::vector<DecodedKey>{{true, 68}}));

  // At the time-out a lone ESC is a key, asked for or not, and the next byte
  // is a key of its own.
  decoder.feed(27, 2000);
  decoder.expire(2000 + kT);
  EXPECT_FALSE(decoder.pending());
  decoder.feed('[', 2100);
  // An unfinished key is dropped at its time-out; what follows is typed anew.
  decoder.feed(27, 3000);
  decoder.feed('[', 3000);
  decoder.feed('2', 3000);
  decoder.feed('1', 3000 + kT);
  EXPECT_EQ(take_all(decoder), plain("\x1b[1"));
  EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, AnEndlessSequenceIsSwallowedToItsFinalByte) {
  EXPECT_EQ(decode("\x1b[" + std::string(100, '1') + "~a"), plain("a"));
  // A flood of parameter bytes that never ends stops swallowing at its time-out.
  KeyDecoder decoder;
  for (const char c : "\x1b[" + std::string(100, '1'))
    decoder.feed(static_cast<uint8_t>(c), 0);
  decoder.feed('2', KeyDecoder::kSequenceTimeoutMs);
  EXPECT_EQ(take_all(decoder), plain("2"));
}

}  // namespace
}  // namespace mox
