// The UTF-8 layer on a socket pair: the PC set's upper half goes out as
// UTF-8 and comes back as PC bytes, through reads that end inside a
// character; what the PC set cannot show comes in as the stand-in.
#include "platform/utf8_line.h"

#include <gtest/gtest.h>

#include "platform/socket_peer.h"

namespace mox {
namespace {

using testing::read_all;
using testing::SocketPeer;

struct Utf8LineTest : ::testing::Test {
  SocketPeer peer;
  Utf8Line line{peer.program_line()};
};

TEST_F(Utf8LineTest, EveryPcByteLeavesAsItsCharacterInOneWrite) {
  std::string all;
  std::string expected;
  for (int b = 0; b < 256; ++b) {
    all += static_cast<char>(b);
    expected += utf8_of(pc_upper_code_point(static_cast<uint8_t>(b)));
  }
  EXPECT_EQ(expected.substr(0, 128), all.substr(0, 128));  // controls and ASCII as they are
  const int before = line.write_calls();
  ASSERT_TRUE(line.write_all(all));
  EXPECT_EQ(line.write_calls(), before + 1);
  EXPECT_EQ(peer.receives(), expected);
}

TEST_F(Utf8LineTest, EveryUpperCharacterTypedComesInAsItsPcByte) {
  std::string typed;
  std::string expected;
  for (int b = 128; b < 256; ++b) {
    typed += utf8_of(pc_upper_code_point(static_cast<uint8_t>(b)));
    expected += static_cast<char>(b);
  }
  peer.sends(typed);
  EXPECT_EQ(read_all(line, 3), expected);
  // One byte at a time: nothing comes in until a character is whole.
  std::string keys;
  for (const char c : typed) {
    peer.sends(std::string(1, c));
    keys += read_all(line, 1);
  }
  EXPECT_EQ(keys, expected);
}

TEST_F(Utf8LineTest, WhatThePcSetCannotShowComesInAsAStandIn) {
  struct Case {
    const char* name;
    std::string typed;
    std::string keys;
  };
  const Case cases[] = {
      {"a euro sign",
       "a\xe2\x82\xac"
       "b",
       "a.b"},
      {"an emoji", "\xf0\x9f\x98\x80", "."},
      {"a raw PC byte", "\x82", "."},
      {"a character broken off",
       "\xc3"
       "A",
       ".A"},
      {"keys and Enter", "kk\r", "kk\r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    peer.sends(c.typed);
    EXPECT_EQ(read_all(line), c.keys);
  }
}

TEST_F(Utf8LineTest, ABrokenOffCharacterNeverOverrunsTheReader) {
  peer.sends("\xe2");
  EXPECT_EQ(read_all(line, 1), "");
  peer.sends("A");  // two bytes come of this one: the stand-in and the A
  uint8_t buffer[1];
  ASSERT_EQ(line.read_available(buffer, 1), 1);
  EXPECT_EQ(buffer[0], '.');
  ASSERT_EQ(line.read_available(buffer, 1), 1);
  EXPECT_EQ(buffer[0], 'A');
  EXPECT_EQ(line.read_available(buffer, 1), 0);
}

}  // namespace
}  // namespace mox
