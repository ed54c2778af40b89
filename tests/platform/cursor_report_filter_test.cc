// After the terminal was asked where its cursor is: the keys typed while the
// door waited come first, and a report that comes too late is taken out of
// the input, whole or in pieces, while keys pass.
#include "platform/cursor_report_filter.h"

#include <gtest/gtest.h>

#include "platform/socket_peer.h"
#include "support/fakes.h"

namespace mox {
namespace {

using testing::read_all;
using testing::SocketPeer;

struct CursorReportFilterTest : ::testing::Test {
  CursorReportFilter filter(std::string typed, bool awaited) {
    return CursorReportFilter(peer.program_line(), clock, std::move(typed), awaited);
  }
  SocketPeer peer;
  testing::FakeClock clock;
};

TEST_F(CursorReportFilterTest, KeysTypedMeanwhileComeFirst) {
  for (const bool awaited : {false, true}) {
    SCOPED_TRACE(awaited ? "report awaited" : "report in");
    auto line = filter("kk", awaited);
    peer.sends("h");
    EXPECT_EQ(read_all(line), "kkh");
  }
}

// What comes after a report no answer has come for: each step is what the
// caller's side sends, then what the game reads.
TEST_F(CursorReportFilterTest, ALateReportIsTakenOutOnce) {
  struct Step {
    std::string sent;
    std::string read;
    int later_ms = 0;  // the clock moves on before the read
  };
  struct Case {
    const char* name;
    std::string typed;
    std::vector<Step> steps;
  };
  const Case cases[] = {
      {"whole, among keys", "", {{"a\x1b[24;3Rb", "ab"}}},
      {"in pieces", "", {{"a\x1b[2", "a"}, {"4;", ""}, {"3Rb", "b"}}},
      {"its start kept from the wait", "k\x1b[24", {{"", "k"}, {";3R", ""}, {"x", "x"}}},
      {"only the first", "", {{"\x1b[1;1R", ""}, {"\x1b[1;1R", "\x1b[1;1R"}}},
      {"arrow keys pass at once", "", {{"\x1b[A", "\x1b[A"}, {"\x1b[2;2R", ""}}},
      {"a lone Escape is held, then a key",
       "",
       {{"\x1b", ""}, {"", "", 499}, {"", "\x1b", 1}, {"\x1b[5;5R", ""}}},
      {"an unfinished start, then other keys", "", {{"\x1b[5", ""}, {"x", "\x1b[5x"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SocketPeer caller;
    CursorReportFilter line(caller.program_line(), clock, c.typed, true);
    for (const Step& step : c.steps) {
      SCOPED_TRACE(step.sent);
      caller.sends(step.sent);
      clock.monotonic += step.later_ms;
      EXPECT_EQ(read_all(line), step.read);
    }
  }
}

TEST_F(CursorReportFilterTest, AHeldStartIsKeysWhenTheLineGoes) {
  auto line = filter("", true);
  peer.sends("x\x1b[");
  EXPECT_EQ(read_all(line), "x");
  peer.hangs_up();
  EXPECT_EQ(read_all(line), "\x1b[");
  uint8_t byte;
  EXPECT_EQ(line.read_available(&byte, 1), -1);
}

}  // namespace
}  // namespace mox
