#include "platform/files.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <filesystem>
#include <set>

#include "base/ending.h"
#include "harness/files.h"

namespace mox {
namespace {

TEST(TextLines, EveryLineEndAnEditorLeaves) {
  const struct {
    const char* name;
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {"CR LF, LF and CR", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
      {"CR CR LF is one line end", "a\r\r\nb\r\r\n", {"a", "b"}},
      {"two CRs alone are two", "a\r\rb", {"a", "", "b"}},
      {"CR CR CR LF: an empty line, then one end", "a\r\r\r\nb", {"a", "", "b"}},
      {"LF CR is two", "a\n\rb", {"a", "", "b"}},
      {"the end-of-file mark ends the text",
       "a\r\n\x1a"
       "b\r\n",
       {"a"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(text_lines(c.content), c.lines);
  }
}

std::set<std::string> names_in(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.insert(entry.path().filename().string());
  return names;
}

// Another local user who can write the board's folder plants links at the
// names a rewrite used to take: nothing outside the board changes, the file
// replaced is a file again, and no temporary file stays.
TEST(ReplaceFile, ALinkPlantedAtTheTemporaryNameChangesNothing) {
  testing::TempDir board, elsewhere;
  const std::string secret = elsewhere.path() + "/private";
  testing::write_file(secret, "private\n");
  ::chmod(secret.c_str(), 0600);
  const std::string info = board.path() + "/info.1";
  testing::write_file(info, "old\r\n");
  ::chmod(info.c_str(), 0640);
  ASSERT_EQ(::symlink(secret.c_str(), (info + ".sht").c_str()), 0);
  replace_file(info, info + ".sht", "new\r\n");
  EXPECT_EQ(testing::read_file(secret), "private\n");
  struct stat st {};
  ASSERT_EQ(::lstat(secret.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  ASSERT_EQ(::lstat(info.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(testing::read_file(info), "new\r\n");
  EXPECT_EQ(names_in(board.path()), (std::set<std::string>{"info.1", "info.1.sht"}));
}

// A write cut short (here by a file size limit, as a full disk cuts it)
// leaves the old file whole and no temporary file behind.
TEST(ReplaceFile, AFailedWriteLeavesTheOldFileAndNoCopy) {
  testing::TempDir board;
  const std::string file = board.path() + "/mox.she";
  testing::write_file(file, "one\r\ntwo\r\n");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { 4096, 4096 };
    ::setrlimit(RLIMIT_FSIZE, &limit);
    try {
      replace_file(file, file + ".new", std::string(100000, 'x'));
    } catch (const RuntimeError& error) {
      ::_exit(error.code());
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), error_code::kWriteError);
  EXPECT_EQ(testing::read_file(file), "one\r\ntwo\r\n");
  EXPECT_EQ(names_in(board.path()), (std::set<std::string>{"mox.she"}));
}

// A copy left by a writer killed before its rename goes at the next rewrite
// of the same file; a copy another writer still holds stays.
TEST(ReplaceFile, AnAbandonedCopyGoesAtTheNextRewrite) {
  testing::TempDir board;
  const std::string file = board.path() + "/mox.fir";
  testing::write_file(file, "old\r\n");
  char host[256] = {};
  ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
  std::string ours = ".new.";
  for (const char* c = host; *c != '\0'; ++c)
    ours += std::isalnum(static_cast<unsigned char>(*c)) != 0 ? *c : '-';
  ours += ".";
  const std::string abandoned = file + ours + "0123456789ab";
  testing::write_file(abandoned, "half a thou");
  // Another machine's copy: its writer's lock would not show here.
  testing::write_file(file + ".new.other-host.0123456789ab", "elsewhere");
  const std::string held = file + ours + "ba9876543210";
  testing::write_file(held, "being written");
  const int holder = ::open(held.c_str(), O_RDWR);
  ASSERT_GE(holder, 0);
  struct flock whole {};
  whole.l_type = F_WRLCK;
  whole.l_whence = SEEK_SET;
  ASSERT_EQ(::fcntl(holder, F_OFD_SETLK, &whole), 0);
  const std::string unrelated = file + ".new.not-a-copy";
  testing::write_file(unrelated, "the sysop's");
  replace_file(file, file + ".new", "new\r\n");
  ::close(holder);
  EXPECT_EQ(testing::read_file(file), "new\r\n");
  EXPECT_EQ(
      names_in(board.path()),
      (std::set<std::string>{"mox.fir", "mox.fir" + ours + "ba9876543210",
                             "mox.fir.new.other-host.0123456789ab", "mox.fir.new.not-a-copy"}));
}

}  // namespace
}  // namespace mox
