// A line whose character set the caller's terminal decides: nothing is sent
// before the line has its mode, then each kind of terminal shows the PC
// set's box lines as they are meant and its keys typed during the question
// reach the game as PC bytes.
#include "platform/auto_charset_line.h"

#include <gtest/gtest.h>

#include <optional>

#include "platform/socket_peer.h"
#include "support/scripted_terminal.h"

namespace mox {
namespace {

using testing::ScriptedTerminal;

TEST(AutoCharsetLineTest, EachTerminalSeesTheBoxAndTypesThePcSet) {
  struct Case {
    const char* name;
    ScriptedTerminal::Script script;
    CharsetAnswer answer;
  };
  // "é" as each terminal sends it, typed before it answers.
  const Case cases[] = {
      {"a UTF-8 terminal", {.typed_before_answer = "\xc3\xa9"}, CharsetAnswer::kUtf8},
      {"a PC-set terminal", {.pc_set = true, .typed_before_answer = "\x82"}, CharsetAnswer::kPcSet},
      {"a PC-set terminal that never answers",
       {.pc_set = true, .answers = false, .typed_before_answer = "\x82"},
       CharsetAnswer::kNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedTerminal caller(c.script);
    SystemClock clock;
    std::optional<CharsetAnswer> heard;
    AutoCharsetLine line(caller.program_line(), clock, {},
                         [&](CharsetAnswer answer) { heard = answer; });
    uint8_t nothing[8];
    EXPECT_EQ(line.read_available(nothing, sizeof nothing), 0);
    ::usleep(20 * 1000);
    EXPECT_FALSE(heard);  // not asked before the line has its mode
    line.set_speed(19200);
    EXPECT_EQ(heard, c.answer);
    line.set_speed(2400);  // asked once
    ASSERT_TRUE(line.write_all("\xc9\xcd\xbb"));
    caller.stop();
    EXPECT_EQ(caller.received.find("\x1b[6n"), caller.received.rfind("\x1b[6n"));
    EXPECT_EQ(caller.terminal.row_text(1), "\u2554\u2550\u2557");
    EXPECT_EQ(testing::read_all(line), "\x82");
  }
}

}  // namespace
}  // namespace mox
