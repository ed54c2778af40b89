// Nodes adding thoughts at the fire pit at the same moment, played by real
// processes: two writers and a reader that checks every copy it sees.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/ending.h"
#include "data/thought_file.h"
#include "harness/files.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/lock_file.h"

namespace mox {
namespace {

constexpr int kThoughtsEach = 150;
constexpr int kReads = 1500;
const char* const kWriters[] = {"Ann", "Bob"};

std::string thought_text(const std::string& writer, int n) {
  return writer + " thinks thought " + std::to_string(n);
}

// Empty when the lines are a whole file: at most 20 lines, each thought
// followed by its writer's signature, and each writer's thoughts numbered one
// after the other (a thought lost in between leaves a gap). `latest` holds
// each writer's newest number seen so far; it never goes back.
std::string check_copy(const std::vector<std::string>& lines, std::map<std::string, int>& latest) {
  if (lines.size() % 2 != 0 || lines.size() > kThoughtLinesKept) {
    return "a copy of " + std::to_string(lines.size()) + " lines";
  }
  std::map<std::string, int> previous;
  for (std::size_t i = 0; i < lines.size(); i += 2) {
    bool known = false;
    for (const std::string writer : kWriters) {
      const std::string prefix = writer + " thinks thought ";
      if (lines[i].rfind(prefix, 0) != 0) continue;
      known = true;
      const int n = std::stoi(lines[i].substr(prefix.size()));
      if (lines[i + 1] != signature_for(writer).str()) return "unsigned: " + lines[i];
      if (previous.count(writer) && n != previous[writer] + 1) return "gap before " + lines[i];
      previous[writer] = n;
    }
    if (!known) return "a stranger's line: " + lines[i];
  }
  for (const auto& [writer, n] : previous) {
    if (n < latest[writer]) return "went back to " + thought_text(writer, n);
    latest[writer] = n;
  }
  return {};
}

// Runs `body` in a child process; its exit code says whether it held.
template <typename Body>
pid_t in_child(Body body) {
  const pid_t child = ::fork();
  if (child == 0) {
    int code = 0;
    try {
      code = body() ? 0 : 1;
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      code = 2;
    }
    ::_exit(code);
  }
  return child;
}

TEST(ThoughtFileRace, TwoNodesAddingAtOnceLoseNothing) {
  testing::TempDir dir;
  const std::string path = dir.path() + "/" + kThoughtFileName;
  std::vector<pid_t> children;
  for (const std::string writer : kWriters) {
    children.push_back(in_child([&] {
      SystemClock clock;
      for (int n = 1; n <= kThoughtsEach; ++n)
        add_thought(dir.path(), clock, thought_text(writer, n), writer);
      return true;
    }));
  }
  children.push_back(in_child([&] {
    std::map<std::string, int> latest;
    for (int i = 0; i < kReads; ++i) {
      if (!file_exists(path)) continue;
      const std::string fault = check_copy(read_text_lines(path), latest);
      if (!fault.empty()) {
        std::fprintf(stderr, "%s\n", fault.c_str());
        return false;
      }
    }
    return true;
  }));
  for (const pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child " << child;
  }

  std::map<std::string, int> latest;
  const std::vector<std::string> lines = read_text_lines(path);
  EXPECT_EQ(check_copy(lines, latest), "");
  EXPECT_EQ(lines.size(), kThoughtLinesKept);
  // The last writer to finish has its last thought last.
  ASSERT_GE(lines.size(), 2u);
  const std::string last = lines[lines.size() - 2];
  EXPECT_TRUE(last == thought_text("Ann", kThoughtsEach) ||
              last == thought_text("Bob", kThoughtsEach))
      << last;
  EXPECT_FALSE(file_exists(lock_name_for(path)));
  EXPECT_FALSE(file_exists(path + ".new"));
}

}  // namespace
}  // namespace mox
