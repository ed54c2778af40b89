// How the program says how it is started: --help (-h) and --version, and a start
// with too few arguments, which still ends with the run-time error a host
// may rely on.
#include <gtest/gtest.h>

#include "harness/launcher.h"
#include "support/matchers.h"

namespace mox {
namespace {

using Started = testing::Finished;

Started run_mox(const std::vector<std::string>& args) {
  testing::ChildSetup setup;
  setup.argv.push_back(MOX_BINARY);
  setup.argv.insert(setup.argv.end(), args.begin(), args.end());
  setup.new_session = true;  // no terminal of the test's for a console
  return testing::run_to_end(setup);
}

constexpr const char* kUsage = "Usage: mox NODE HOSTDIR/ MODULEDIR";
constexpr const char* kVersion = "Gravenholt version: 18:51...8-05-95...v2.52\n";

TEST(UsageTest, HelpAndVersionPrintAndEndWell) {
  const Started help = run_mox({"--help"});
  EXPECT_EQ(help.exit_code, 0);
  EXPECT_TRUE(help.output.starts_with(kUsage)) << help.output;
  EXPECT_THAT(help.output, testing::HasSubstr("       mox                           the sysop's "
                                              "installer"));
  EXPECT_TRUE(help.output.ends_with(kVersion)) << help.output;
  const Started short_help = run_mox({"-h"});
  EXPECT_EQ(short_help.exit_code, 0);
  EXPECT_EQ(short_help.output, help.output);
  const Started version = run_mox({"--version"});
  EXPECT_EQ(version.exit_code, 0);
  EXPECT_EQ(version.output, kVersion);
}

// Under the usage, a line for each variable the program reads, with the forms
// a sysop may give it, and where the manual is.
TEST(UsageTest, HelpListsTheEnvironmentALineEach) {
  const std::string help = run_mox({"--help"}).output;
  const auto environment = help.find("\nEnvironment");
  ASSERT_NE(environment, std::string::npos) << help;
  const struct {
    const char* name;
    const char* forms;
  } kVariables[] = {
      {"MOX_PORT<n>", "[telnet:](stdio | fd:K | DEVICE)"},
      {"MOX_CHARSET<n>", "cp437 (default), utf8 or auto"},
      {"MOX_CONSOLE", "terminal"},
      {"MOX_LOG", "file"},
      {"MOX_SEED", "number"},
      {"MOX_IDLE", "minutes"},
  };
  for (const auto& variable : kVariables) {
    SCOPED_TRACE(variable.name);
    const auto line = help.find("\n  " + std::string(variable.name) + " ", environment);
    ASSERT_NE(line, std::string::npos) << help;
    const std::string text = help.substr(line + 1, help.find('\n', line + 1) - line - 1);
    EXPECT_THAT(text, testing::HasSubstr(variable.forms));
    EXPECT_LE(text.size(), 80u);
  }
  EXPECT_THAT(help, testing::HasSubstr("\nThe manual: man -l MODULEDIR/mox.1\n"));
}

TEST(UsageTest, TooFewArgumentsShowTheUsageThenEndWithPathNotFound) {
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"1"}, std::vector<std::string>{"1", "/tmp/"}}) {
    SCOPED_TRACE(args.size());
    const Started run = run_mox(args);
    EXPECT_EQ(run.exit_code, 3);
    const auto usage = run.output.find(kUsage);
    const auto error = run.output.find("Runtime error 3");
    ASSERT_NE(usage, std::string::npos) << run.output;
    ASSERT_NE(error, std::string::npos) << run.output;
    EXPECT_LT(usage, error);
  }
  // Three arguments are a visit: a missing module directory is its own error.
  const Started visit = run_mox({"1", "/tmp/", "/no/such/module"});
  EXPECT_EQ(visit.exit_code, 3);
  EXPECT_THAT(visit.output, testing::Not(testing::HasSubstr(kUsage)));
}

}  // namespace
}  // namespace mox
