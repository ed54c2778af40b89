#include "door/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace mox {
namespace {

std::vector<ConsoleKey> take_all(KeyDecoder& decoder) {
  std::vector<ConsoleKey> keys;
  while (auto key = decoder.next())
    keys.push_back(*key);
  return keys;
}

// `bytes` arriving `step_ms` apart (0: all in one read), then a quiet spell.
std::vector<ConsoleKey> decode(const std::string& bytes, int64_t step_ms = 0) {
  KeyDecoder decoder;
  int64_t now = 0;
  for (char c : bytes) {
    decoder.expire(now);
    decoder.feed(static_cast<uint8_t>(c), now);
    now += step_ms;
  }
  decoder.expire(now + KeyDecoder::kEscTimeoutMs);
  EXPECT_FALSE(decoder.pending());
  return take_all(decoder);
}

std::vector<ConsoleKey> plain(const std::string& bytes) {
  std::vector<ConsoleKey> keys;
  for (char c : bytes)
    keys.push_back({false, static_cast<uint8_t>(c)});
  return keys;
}

TEST(KeyDecoder, FunctionKeysPlainKeysAndWhatEscIsFollowedBy) {
  const ConsoleKey f1{true, 59}, f2{true, 60}, f4{true, 62}, f5{true, 63}, f7{true, 65},
      f8{true, 66}, f10{true, 68};
  const ConsoleKey a{false, 'a'}, esc{false, 27};
  const struct {
    const char* name;
    std::string bytes;
    std::vector<ConsoleKey> keys;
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
      {"ESC O and a letter no key sends", "\x1bOi", plain("\x1bOi")},
      {"ESC [ broken by a control byte", "\x1b[\r", plain("\x1b[\r")},
      {"ESC [ [ and no console key", "\x1b[[z", plain("\x1b[[z")},
      {"a function key and what came with it", "\x1b[17~h", {{true, 64}, {false, 'h'}}},
      {"a lone ESC after its time-out", "\x1b", {esc}},
      {"ESC [ left unfinished", "\x1b[", plain("\x1b[")},
      {"ESC O left unfinished", "\x1bO", plain("\x1bO")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, EscTimeOutFromBothSides) {
  KeyDecoder decoder;
  // Within the time-out the sequence goes on; the time counts from its last byte.
  decoder.feed(27, 1000);
  decoder.expire(1000 + KeyDecoder::kEscTimeoutMs - 1);
  decoder.feed('O', 1000 + KeyDecoder::kEscTimeoutMs - 1);
  decoder.expire(1000 + 2 * KeyDecoder::kEscTimeoutMs - 2);
  EXPECT_TRUE(decoder.pending());
  decoder.feed('P', 1000 + 2 * KeyDecoder::kEscTimeoutMs - 2);
  EXPECT_EQ(take_all(decoder), (std::vector<ConsoleKey>{{true, 59}}));

  // At the time-out the ESC is a key, asked for or not, and the next byte is
  // a key of its own.
  decoder.feed(27, 2000);
  decoder.expire(2000 + KeyDecoder::kEscTimeoutMs);
  EXPECT_FALSE(decoder.pending());
  decoder.feed('[', 2100);
  decoder.feed(27, 3000);
  decoder.feed('O', 3000 + KeyDecoder::kEscTimeoutMs);
  EXPECT_EQ(take_all(decoder), plain("\x1b[\x1bO"));
  EXPECT_FALSE(decoder.pending());
}

TEST(KeyDecoder, AnEndlessSequenceIsGivenBackAsKeys) {
  const std::string evil = "\x1b[" + std::string(100, '1') + "a";
  EXPECT_EQ(decode(evil), plain(evil));
}

}  // namespace
}  // namespace mox
