// Asking scripted terminals whether they speak UTF-8: a UTF-8 terminal and a
// PC-set terminal answer with where "é" left the cursor, one never answers;
// answers come late, in pieces and among keys. Every terminal's row is blank
// again afterwards.
#include "platform/charset_probe.h"

#include <gtest/gtest.h>

#include "platform/socket_peer.h"
#include "platform/telnet_line.h"
#include "support/scripted_terminal.h"

namespace mox {
namespace {

using namespace std::string_literals;
using testing::ScriptedTerminal;

TEST(CharsetProbeTest, TerminalsAnswerOrNot) {
  struct Case {
    const char* name;
    ScriptedTerminal::Script script;
    CharsetAnswer answer;
    std::string typed;  // kept for the game
    int least_ms = 0;
  };
  const Case cases[] = {
      {"a UTF-8 terminal", {}, CharsetAnswer::kUtf8, ""},
      {"a PC-set terminal", {.pc_set = true}, CharsetAnswer::kPcSet, ""},
      {"a terminal that never answers", {.answers = false}, CharsetAnswer::kNone, "", 500},
      {"an answer just in time", {.answer_after_ms = 300}, CharsetAnswer::kUtf8, "", 300},
      {"an answer too late", {.answer_after_ms = 700}, CharsetAnswer::kNone, "", 500},
      {"an answer in pieces", {.pc_set = true, .piece = 2}, CharsetAnswer::kPcSet, ""},
      {"keys typed before the answer",
       {.typed_before_answer = "kk\xc3\xa9"},
       CharsetAnswer::kUtf8,
       "kk\xc3\xa9"},
      {"a key like a report's start before it",
       {.piece = 3, .typed_before_answer = "\x1b[A"},
       CharsetAnswer::kUtf8,
       "\x1b[A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal caller(c.script);
    auto line = caller.program_line();
    SystemClock clock;
    const int64_t start = clock.monotonic_ms();
    const CharsetProbeResult result = ask_terminal_charset(*line, clock);
    const int64_t took = clock.monotonic_ms() - start;
    EXPECT_EQ(result.answer, c.answer);
    EXPECT_EQ(result.typed, c.typed);
    EXPECT_GE(took, c.least_ms);
    // An answer ends the wait when it comes.
    EXPECT_LT(took, c.answer == CharsetAnswer::kNone ? 900 : 500);
    caller.stop();
    EXPECT_EQ(caller.terminal.screen_text(), std::string(25, '\n')) << "the row is wiped";
    EXPECT_EQ(caller.terminal.column, 1);
    EXPECT_TRUE(caller.terminal.unknown.empty()) << caller.terminal.unknown.front();
  }
}

TEST(CharsetProbeTest, KeysAfterTheAnswerAreKeptOrStayOnTheLine) {
  ScriptedTerminal caller({.typed_after_answer = "h"});
  auto line = caller.program_line();
  SystemClock clock;
  const CharsetProbeResult result = ask_terminal_charset(*line, clock);
  EXPECT_EQ(result.answer, CharsetAnswer::kUtf8);
  caller.stop();
  EXPECT_EQ(result.typed + testing::read_all(*line), "h");
}

// Shift-F3 on some terminals reads like a report at column 2.
TEST(CharsetProbeTest, AKeyLikeAReportBeforeTheQuestionIsNoAnswer) {
  testing::SocketPeer caller;
  auto line = caller.program_line();
  caller.sends("\x1b[1;2R");
  SystemClock clock;
  const CharsetProbeResult result = ask_terminal_charset(*line, clock, [] { return true; });
  EXPECT_EQ(result.answer, CharsetAnswer::kNone);
  EXPECT_EQ(result.typed, "\x1b[1;2R");
}

// A telnet client that has not answered the door's offers may still hold
// the terminal's keys until Enter: the terminal is asked once the client has
// answered, or after half a second without.
TEST(CharsetProbeTest, ATelnetClientIsAskedOnceItHasAnsweredTheOffers) {
  const std::string offers = "\xff\xfb\x01\xff\xfb\x03\xff\xfb\x00\xff\xfd\x00"s;
  for (const bool answered : {true, false}) {
    SCOPED_TRACE(answered ? "answered" : "not answered");
    testing::SocketPeer client;
    TelnetLine telnet(client.program_line());
    if (answered) client.sends("\xff\xfd\x01\xff\xfd\x03");  // DO ECHO, DO SUPPRESS-GO-AHEAD
    SystemClock clock;
    const int64_t start = clock.monotonic_ms();
    const CharsetProbeResult result =
        ask_terminal_charset(telnet, clock, [&] { return telnet.offers_answered(); });
    const int64_t took = clock.monotonic_ms() - start;
    EXPECT_EQ(result.answer, CharsetAnswer::kNone);  // nobody behind the client
    EXPECT_EQ(result.typed, "");
    EXPECT_GE(took, answered ? 500 : 1000);
    EXPECT_LT(took, answered ? 900 : 1400);
    EXPECT_EQ(client.receives(),
              offers + std::string(charset_probe::kQuestion) + std::string(charset_probe::kWipe));
  }
}

}  // namespace
}  // namespace mox
