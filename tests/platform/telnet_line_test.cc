// The telnet layer against a scripted client on a socket pair: the door's
// offers, what is taken out of the input (also when a read ends inside a
// command), the replies to the client's requests, and the doubled 0xFF.
#include "platform/telnet_line.h"

#include <gtest/gtest.h>

#include "platform/socket_peer.h"

namespace mox {
namespace {

using namespace telnet;
using testing::read_all;
using testing::SocketPeer;

std::string bytes(std::initializer_list<uint8_t> list) {
  return std::string(list.begin(), list.end());
}

const std::string kOffers = bytes(
    {kIac, kWill, kEcho, kIac, kWill, kSuppressGoAhead, kIac, kWill, kBinary, kIac, kDo, kBinary});

struct TelnetLineTest : ::testing::Test {
  TelnetLineTest() : line(peer.program_line()) { offers_seen = peer.receives(); }
  SocketPeer peer;
  TelnetLine line;
  std::string offers_seen;
};

TEST_F(TelnetLineTest, TheDoorOffersEchoAndGoAheadSuppressionAndAsksForBinary) {
  EXPECT_EQ(offers_seen, kOffers);
}

TEST(TelnetInputTest, CommandsAreTakenOutWholeOrSplitAtAnyByte) {
  struct Case {
    const char* name;
    std::string sent;
    std::string keys;
  };
  const Case cases[] = {
      {"plain keys", "kkh", "kkh"},
      {"the client's answers",
       bytes({kIac, kDo, kEcho, kIac, kDo, kSuppressGoAhead, kIac, kWill, kBinary, kIac, kDo,
              kBinary}) +
           "k",
       "k"},
      {"a terminal type", "a" + bytes({kIac, kSb, 24, 0}) + "xterm" + bytes({kIac, kSe}) + "b",
       "ab"},
      {"a window size holding 255", bytes({kIac, kSb, 31, 0, kIac, kIac, 0, 24, kIac, kSe}) + "c",
       "c"},
      {"a doubled 0xFF", "a" + bytes({kIac, kIac}) + "b",
       "a\xff"
       "b"},
      {"CR NUL", std::string("y\r\0n", 4), "y\rn"},
      {"CR LF", "y\r\nn", "y\rn"},
      {"CR CR LF", "\r\r\n", "\r\r"},
      {"a lone LF", "\n", "\n"},
      {"no-operation, go-ahead, are-you-there", bytes({kIac, kNop, kIac, 249, kIac, 246}) + "q",
       "q"},
      {"a sub-negotiation never closed", bytes({kIac, kSb, 24, 1, kIac, kDo, kEcho}) + "z", "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      SocketPeer peer;
      TelnetLine line(peer.program_line());
      peer.sends(c.sent);
      EXPECT_EQ(read_all(line, 64), c.keys);
    }
    {
      SocketPeer peer;
      TelnetLine line(peer.program_line());
      std::string keys;
      for (const char b : c.sent) {
        peer.sends(std::string(1, b));
        keys += read_all(line, 1);
      }
      EXPECT_EQ(keys, c.keys);
    }
  }
}

TEST_F(TelnetLineTest, UnknownOptionsAreRefusedAndAnswersGetNoReply) {
  // Terminal type and window size offered, status asked for: all refused.
  peer.sends(bytes({kIac, kWill, 24, kIac, kWill, 31, kIac, kDo, 5}));
  // The answers to the door's own offers need none.
  peer.sends(bytes({kIac, kDo, kEcho, kIac, kDo, kSuppressGoAhead, kIac, kWill, kBinary}));
  EXPECT_EQ(read_all(line), "");
  EXPECT_EQ(peer.receives(), bytes({kIac, kDont, 24, kIac, kDont, 31, kIac, kWont, 5}));
  // Echo taken back after it was on is acknowledged once; asked again, it is on again.
  peer.sends(bytes({kIac, kDont, kEcho, kIac, kDont, kEcho, kIac, kDo, kEcho}));
  EXPECT_EQ(read_all(line), "");
  EXPECT_EQ(peer.receives(), bytes({kIac, kWont, kEcho, kIac, kWill, kEcho}));
}

TEST_F(TelnetLineTest, ATextLeavesInOneWriteWithItsFfDoubled) {
  const int before = line.write_calls();
  ASSERT_TRUE(
      line.write_all("a\xff"
                     "b\r\n\x1b[2J"));
  EXPECT_EQ(line.write_calls(), before + 1);
  EXPECT_EQ(peer.receives(),
            "a\xff\xff"
            "b\r\n\x1b[2J");
  ASSERT_TRUE(line.write_all("x\r"));
  ASSERT_TRUE(line.write_all("y"));
  EXPECT_EQ(peer.receives(), "x\ry");  // binary data: a CR is just a byte
}

TEST_F(TelnetLineTest, AClientThatRefusesEverythingStillGetsAWorkingLine) {
  peer.sends(bytes({kIac, kDont, kEcho, kIac, kDont, kSuppressGoAhead, kIac, kDont, kBinary, kIac,
                    kWont, kBinary}));
  peer.sends(std::string("ab\r\0", 4));
  EXPECT_EQ(read_all(line), "ab\r");
  EXPECT_EQ(peer.receives(), "");  // refusals of offers are answers, not requests
  // Without binary data a CR that is not a line end goes out as CR NUL, also
  // when the byte after it comes in the next text.
  ASSERT_TRUE(line.write_all("1\r2\r\n3\r"));
  ASSERT_TRUE(line.write_all("4"));
  EXPECT_EQ(peer.receives(), std::string("1\r\0"
                                         "2\r\n3\r\0"
                                         "4",
                                         10));
}

TEST_F(TelnetLineTest, AHangUpIsTheEndOfTheLine) {
  peer.sends(bytes({kIac, kNop}) + "a");
  peer.hangs_up();
  EXPECT_EQ(read_all(line), "a");
  uint8_t buffer[8];
  EXPECT_EQ(line.read_available(buffer, sizeof buffer), -1);
  EXPECT_FALSE(line.carrier());
}

}  // namespace
}  // namespace mox
