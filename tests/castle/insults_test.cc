#include "castle/insults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "base/ending.h"
#include "data/news.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::write_file;

struct InsultsTest : testing::VisitFixture {
  std::string news() const { return read_file(host_file("lognow.txt")); }
};

TEST_F(InsultsTest, TheFirstStarTakesTheVictimsName) {
  const struct {
    const char* file;
    uint16_t count, draw;
    const char* posted;
  } cases[] = {
      {"1\r\n*\r\n", 1, 0, "Bob"},
      {"2\r\n`4* smells of goats\r\nx\r\n", 2, 0, "`4Bob smells of goats"},
      {"2\r\nx\r\nBeware of *\r\n", 2, 1, "Beware of Bob"},
      {"1\r\n* and * again\r\n", 1, 0, "Bob and * again"},
      {"1\r\nno star here!\r\n", 1, 0, "no star here!"},
      {"1\r\n\r\n", 1, 0, ""},
      // A count past the last template draws an empty line, posted as such.
      {"5 insults\r\none *\r\n", 5, 3, ""},
      {"  3\r\na*\r\nb*\r\nc*", 3, 2, "cBob"},  // a last line without its line end
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    write_file(host_file("lognow.txt"), "");
    write_file(module_file("mox.ins"), c.file);
    random.then(c.count, c.draw);
    post_insult(visit, "Bob");
    EXPECT_EQ(random.left(), 0u);
    EXPECT_EQ(news(), news_item_lines(c.posted));
  }
}

// The sysop edits mox.ins by hand, and every caller reads the news: a
// template goes out as a thought at the fire pit does, its control bytes
// shown as "." and the whole line held to 255 characters.
TEST_F(InsultsTest, TemplatesReachTheNewsCleanedAndCut) {
  const std::string rule = news_item_lines("").substr(std::string("`.  \r\n").size());
  const struct {
    const char* name;
    std::string file;
    std::string first_line;  // as it stands in lognow.txt
  } cases[] = {
      {"ESC, BEL and NUL", std::string("1\r\n\x1b[2J* \x07rings\0\r\n", 17), "`.  .[2JBob .rings."},
      {"a tab and DEL", "1\r\n*\tis\x7f\r\n", "`.  Bob.is."},
      {"300 characters, the star first", "1\r\n*" + std::string(299, 'z') + "\r\n",
       "`.  Bob" + std::string(248, 'z')},
      {"300 characters, the star past 255", "1\r\n" + std::string(280, 'z') + "*\r\n",
       "`.  " + std::string(251, 'z')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(host_file("lognow.txt"), "");
    write_file(module_file("mox.ins"), c.file);
    random.then(1, 0);
    post_insult(visit, "Bob");
    EXPECT_EQ(news(), c.first_line + "\r\n" + rule);
  }
}

// Line ends as the other module files take them: CR LF, LF or CR alone.
TEST_F(InsultsTest, AnyLineEndsDivideTheTemplates) {
  const char* const files[] = {"3\r\na *\r\nb *\r\nc *\r\n", "3\na *\nb *\nc *\n",
                               "3\ra *\rb *\rc *\r", "3\ra *\r\nb *\nc *"};
  for (const char* file : files) {
    SCOPED_TRACE(file);
    write_file(host_file("lognow.txt"), "");
    write_file(module_file("mox.ins"), file);
    random.then(3, 1);
    post_insult(visit, "Bob");
    EXPECT_EQ(news(), news_item_lines("b Bob"));
  }
}

TEST_F(InsultsTest, ABrokenOrMissingFileEndsTheVisitWithItsError) {
  const struct {
    const char* file;  // nullptr: no file at all
    int code;
  } cases[] = {
      {nullptr, 2},
      {"", 106},
      {"many\r\n*\r\n", 106},
      {"3x\r\n*\r\n", 106},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file ? c.file : "(none)");
    std::filesystem::remove(module_file("mox.ins"));
    if (c.file) write_file(module_file("mox.ins"), c.file);
    try {
      post_insult(visit, "Bob");
      ADD_FAILURE() << "expected a run-time error";
    } catch (const RuntimeError& e) {
      EXPECT_EQ(e.code(), c.code);
    }
    EXPECT_EQ(news(), "");
  }
}

TEST(ShippedInsults, EveryTemplateNamesItsVictimOnce) {
  const auto lines = [] {
    std::vector<std::string> all;
    std::string line;
    std::istringstream in(read_file(MOX_SOURCE_DIR "/module/mox.ins"));
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      all.push_back(line);
    }
    return all;
  }();
  ASSERT_FALSE(lines.empty());
  const int count = std::stoi(lines[0]);
  EXPECT_GE(count, 24);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(count) + 1);
  for (int i = 1; i <= count; ++i) {
    SCOPED_TRACE(lines[i]);
    EXPECT_EQ(std::count(lines[i].begin(), lines[i].end(), '*'), 1);
    EXPECT_LE(lines[i].size(), 200u);
  }
}

}  // namespace
}  // namespace mox
