// One visit played over a socket for a caller on the PC character set and
// for a caller whose terminal speaks UTF-8: the UTF-8 stream, decoded, shows
// character for character what the PC stream shows read as the PC set, and
// the board's files come out the same. With MOX_CHARSET1=auto the terminal
// is asked first, while the caller's keys are already coming: a UTF-8
// terminal then gets the UTF-8 visit and a PC-set one, or one that never
// answers, the PC visit, byte for byte after the question, and the log and
// the console say what was found.
#include <gtest/gtest.h>

#include "base/pc_charset.h"
#include "e2e/caller_session.h"
#include "support/matchers.h"
#include "support/terminal_model.h"

namespace mox {
namespace {

using testing::Board;
using testing::CallerSession;

// A caller whose name has accented letters, on a board whose screens the
// sysop has drawn with the PC set's lines.
constexpr const char* kCaller = "J\x82r\x93me";

struct Played {
  std::string stream;
  std::string players;
  std::string log;
  std::string console;
  int exit_code = -1;
};

// The caller's terminal, when it is asked (MOX_CHARSET1=auto).
struct Terminal {
  bool pc_set = false;
  bool answers = true;
};

Played play(const std::string& charset, Terminal terminal_kind = {}) {
  Board board("FOSSIL", kCaller);
  std::string screens = testing::read_file(board.module + "/MOX.PHE");
  bool line_start = true;
  for (char& c : screens) {
    if (!line_start || c != '@') {
      if (c == '~') c = '\xf7';
      if (c == '-') c = '\xc4';
      if (c == '|') c = '\xb3';
    }
    line_start = c == '\n';
  }
  testing::write_file(board.module + "/MOX.PHE", screens);

  Played played;
  {
    const std::string log = board.root.path() + "/visits.log";
    CallerSession::Environment env{{"MOX_LOG", log}};
    if (!charset.empty()) env.emplace_back("MOX_CHARSET1", charset);
    CallerSession session(board, testing::socket_line(), env);
    session.caller_types("kkhaprisnrr");
    if (charset == "auto") {
      EXPECT_TRUE(session.pump([&] { return session.caller_saw("\x1b[6n"); }));
      testing::TerminalModel terminal(80, 25);
      terminal.pc_set = terminal_kind.pc_set;
      terminal.answers_position = terminal_kind.answers;
      terminal.feed(session.caller_seen);
      session.caller_types(terminal.replies);
    }
    EXPECT_TRUE(session.pump([&] { return session.exit_code >= 0; }));
    played.stream = session.caller_seen;
    played.exit_code = session.exit_code;
    played.console = testing::console_words(session.console_seen);
    played.log = testing::read_file(log);
  }
  played.players = testing::read_file(board.host + "player.dat");
  return played;
}

std::u32string as_pc_characters(const std::string& pc) {
  std::u32string out;
  for (const char c : pc)
    out += pc_upper_code_point(static_cast<uint8_t>(c));
  return out;
}

std::u32string as_utf8(const std::string& utf8) {
  Utf8Decoder decoder;
  std::u32string out;
  for (const char c : utf8)
    decoder.feed(static_cast<uint8_t>(c), out);
  EXPECT_FALSE(decoder.in_sequence());
  return out;
}

TEST(Utf8VisitTest, AUtf8CallerSeesWhatAPcCallerSees) {
  const Played pc = play("");
  const Played utf8 = play("utf8");
  ASSERT_EQ(pc.exit_code, 0);
  ASSERT_EQ(utf8.exit_code, 0);
  // The visit showed the caller's name and the sysop's lines.
  EXPECT_THAT(pc.stream, testing::HasSubstr(kCaller));
  EXPECT_THAT(pc.stream, testing::HasSubstr("\xc4\xc4\xc4"));
  EXPECT_THAT(utf8.stream, testing::HasSubstr("J\u00e9r\u00f4me"));
  EXPECT_THAT(utf8.stream, testing::HasSubstr("\u2500\u2500\u2500"));
  EXPECT_EQ(as_utf8(utf8.stream), as_pc_characters(pc.stream));
  // The records keep the PC bytes.
  EXPECT_EQ(utf8.players, pc.players);
}

TEST(Utf8VisitTest, AutoAsksTheTerminalAndPlaysItsCharacterSet) {
  const Played pc = play("");
  const Played utf8 = play("utf8");
  const std::string question = "\r\xc3\xa9\x1b[6n\r\x1b[K";
  struct Case {
    Terminal terminal;
    const char* found;
    const Played& same_as;
  };
  const Case cases[] = {
      {{}, "auto: utf8", utf8},
      {{.pc_set = true}, "auto: cp437", pc},
      {{.pc_set = true, .answers = false}, "auto: cp437 (no answer)", pc},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.found);
    const Played found = play("auto", c.terminal);
    EXPECT_EQ(found.exit_code, 0);
    EXPECT_EQ(found.stream, question + c.same_as.stream);
    EXPECT_EQ(found.players, pc.players);
    EXPECT_THAT(found.log,
                testing::HasSubstr("start: caller J\u00e9r\u00f4me, port 1 (fd:3), driver "
                                   "FOSSIL, charset " +
                                   std::string(c.found) + "\n"));
    EXPECT_THAT(found.console,
                testing::HasSubstr("Caller on port 1 (fd:3), driver FOSSIL, charset " +
                                   std::string(c.found)));
  }
  // Without auto nothing is asked.
  EXPECT_THAT(pc.stream, testing::Not(testing::HasSubstr("\x1b[6n")));
  EXPECT_THAT(pc.log, testing::HasSubstr("charset cp437\n"));
}

}  // namespace
}  // namespace mox
