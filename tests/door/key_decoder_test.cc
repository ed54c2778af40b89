#include "door/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

namespace mox {
namespace {

std::vector<ConsoleKey> decode(const std::string& bytes, int64_t step_ms = 0) {
  KeyDecoder decoder;
  std::vector<ConsoleKey> keys;
  int64_t now = 0;
  for (char c : bytes) {
    if (auto key = decoder.expire(now)) keys.push_back(*key);
    if (auto key = decoder.feed(static_cast<uint8_t>(c), now)) keys.push_back(*key);
    now += step_ms;
  }
  if (auto key = decoder.expire(now + KeyDecoder::kEscTimeoutMs)) keys.push_back(*key);
  return keys;
}

TEST(KeyDecoder, FunctionKeysOfBothTerminalsAndNothingElse) {
  const ConsoleKey f1{true, 59}, f2{true, 60}, f4{true, 62}, f5{true, 63}, f7{true, 65},
      f8{true, 66}, f10{true, 68};
  const ConsoleKey a{false, 'a'};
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
      {"arrows and others vanish", "\x1b[A\x1b[1;5C\x1b[24~\x1bOHa", {a}},
      {"alt key vanishes", "\x1bxa", {a}},
      {"a lone ESC after its time-out", "\x1b", {{false, 27}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(decode(c.bytes), c.keys);
  }
}

TEST(KeyDecoder, EscTimeOutFromBothSides) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.feed(27, 1000));
  EXPECT_FALSE(decoder.expire(1000 + KeyDecoder::kEscTimeoutMs - 1));
  EXPECT_FALSE(decoder.feed('O', 1000 + KeyDecoder::kEscTimeoutMs - 1));
  EXPECT_EQ(decoder.feed('P', 1000 + KeyDecoder::kEscTimeoutMs - 1), (ConsoleKey{true, 59}));

  EXPECT_FALSE(decoder.feed(27, 2000));
  EXPECT_EQ(decoder.expire(2000 + KeyDecoder::kEscTimeoutMs), (ConsoleKey{false, 27}));
  EXPECT_EQ(decoder.feed('[', 2100), (ConsoleKey{false, '['}));
}

TEST(KeyDecoder, AnUnfinishedSequenceIsDroppedAfterTheTimeOut) {
  KeyDecoder decoder;
  EXPECT_FALSE(decoder.feed(27, 1000));
  EXPECT_FALSE(decoder.feed('[', 1010));
  // The time-out counts from the last byte, so a sequence still arriving is kept.
  EXPECT_FALSE(decoder.expire(1000 + KeyDecoder::kEscTimeoutMs));
  EXPECT_TRUE(decoder.pending());
  EXPECT_FALSE(decoder.expire(1010 + KeyDecoder::kEscTimeoutMs));
  EXPECT_FALSE(decoder.pending());
  // The sysop's next key is a key again, not the end of the old sequence.
  EXPECT_EQ(decoder.feed('a', 2000), (ConsoleKey{false, 'a'}));
}

TEST(KeyDecoder, AnEndlessSequenceIsCutOff) {
  std::string evil = "\x1b[";
  evil += std::string(100, '1');
  evil += "a";
  EXPECT_EQ(decode(evil).size(), 87u);  // the 86 digits after the cut arrive as keys, then a
}

}  // namespace
}  // namespace mox
