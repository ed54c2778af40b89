// Runs the real program as the host would, in local mode, with the keys on a
// pipe, and checks what it leaves in the board's files.
#include <gtest/gtest.h>

#include <filesystem>

#include "harness/launcher.h"
#include "harness/scratch_board.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::write_file;

using ProgramRun = testing::Finished;

ProgramRun run_mox(const std::vector<std::string>& args, const std::string& keys) {
  testing::ChildSetup setup;
  setup.argv.push_back(MOX_BINARY);
  setup.argv.insert(setup.argv.end(), args.begin(), args.end());
  setup.env = {{"MOX_SEED", "1"}};  // draws that show no sign and find the assassin
  return testing::run_to_end(setup, keys);
}

struct LocalVisitTest : ::testing::Test {
  LocalVisitTest() {
    testing::write_players(host + "player.dat",
                           {testing::make_player("Bob"), testing::make_player("Alice")});
    // The names as a host may write them: in lower and upper case.
    write_file(host + "info.1",
               "x\r\n0\r\nx\r\nx\r\n30\r\nalice\r\nALICE\r\n\r\n0\r\n0\r\n0\r\n\r\n\r\n");
  }
  const testing::ScratchBoard board{MOX_SOURCE_DIR, {{"Alice"}}};
  const std::string& host = board.host;
  const std::string& module = board.module;
};

TEST_F(LocalVisitTest, AVisitThroughTheCastleWritesTheBoardsFiles) {
  const std::string before = read_file(host + "player.dat");
  // Version pause, intro, an ESC typed together with the key after it (both
  // reach the gate: the ESC is no key of its), hail the guard, enter, market,
  // back, inner castle, search the shadows and leave the assassin at once,
  // back, leave from the courtyard.
  const ProgramRun run = run_mox({"1", host, module}, "kk\x1bhaprisnrr");
  ASSERT_EQ(run.exit_code, 0) << run.output;
  EXPECT_THAT(run.output, testing::HasSubstr("Gravenholt version: 18:51...8-05-95...v2.52"));
  // The console draws only what changed, once a screen, so later prompts
  // show as their changed parts: the titles of the places.
  const std::string shown = testing::console_words(run.output);
  EXPECT_THAT(shown, testing::HasSubstr("Your command, Alice :"));
  for (const char* title : {"Courtyard", "Market", "Inside", "the Shadows"})
    EXPECT_THAT(shown, testing::HasSubstr(title));

  const auto players = testing::read_players(host + "player.dat");
  ASSERT_EQ(players.size(), 2u);
  EXPECT_EQ(players[0].encode(), testing::make_player("Bob").encode());
  EXPECT_EQ(players[1].forest_fights, 9);  // the search of the shadows cost one
  EXPECT_EQ(read_file(host + "player.dat").size(), before.size());

  const auto visitors = testing::read_visitors(module + "/mox.pd");
  ASSERT_EQ(visitors.size(), 1u);
  EXPECT_EQ(visitors[0].name, "Alice");
  const std::string info = read_file(host + "info.1");
  EXPECT_TRUE(info.starts_with("x\r\n0\r\nx\r\nx\r\n30\r\nalice\r\n") ||
              info.starts_with("x\r\n0\r\nx\r\nx\r\n29\r\nalice\r\n"))
      << info;
}

TEST_F(LocalVisitTest, AStrangerGetsNoRecordButTheTimeGoesBack) {
  write_file(host + "info.1", "x\r\n0\r\nx\r\nx\r\n17\r\nZelda\r\n");
  const std::string before = read_file(host + "player.dat");
  const ProgramRun run = run_mox({"1", host, module}, "");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(testing::console_words(run.output), testing::HasSubstr("Player Not Found Error"));
  EXPECT_THAT(testing::console_words(run.output), testing::HasSubstr("could not be found"));
  EXPECT_EQ(read_file(host + "player.dat"), before);
  EXPECT_FALSE(std::filesystem::exists(module + "/mox.pd"));
  EXPECT_EQ(read_file(host + "info.1"), "x\r\n0\r\nx\r\nx\r\n17\r\nZelda\r\n");
}

TEST_F(LocalVisitTest, FailedFileOperationsEndWithTheirRuntimeError) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {"no module directory", {"1", host, board.root.path() + "/nowhere"}, 3},
      {"an empty module directory", {"1", host, ""}, 3},
      {"no module directory given", {"1", host}, 3},
      {"no node file", {"2", host, module}, 2},
      {"no host directory", {"1", board.root.path() + "/gone/", module}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = run_mox(c.args, "");
    EXPECT_EQ(run.exit_code, c.code);
    EXPECT_THAT(run.output, testing::HasSubstr("Runtime error " + std::to_string(c.code)))
        << run.output;
  }
  std::filesystem::remove(host + "player.dat");
  const ProgramRun run = run_mox({"1", host, module}, "k");
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_FALSE(std::filesystem::exists(host + "player.daX"));
}

TEST_F(LocalVisitTest, AConsoleThatGoesAwayEndsTheVisitWithoutSaving) {
  const std::string before = read_file(host + "player.dat");
  const ProgramRun run = run_mox({"1", host, module}, "kkhap");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_THAT(testing::console_words(run.output),
              testing::HasSubstr("Carrier Dropped, returning to BBS."));
  EXPECT_EQ(read_file(host + "player.dat"), before);
  EXPECT_EQ(read_file(host + "info.1").substr(12, 4), "30\r\n");
}

}  // namespace
}  // namespace mox
