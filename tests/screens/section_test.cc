#include "screens/section.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::write_file;

struct SectionTest : testing::VisitFixture {
  SectionTest() { io.green_prefix = false; }
  void display(const std::string& text) { write_file(module_file("MOX.PHE"), text); }
};

TEST_F(SectionTest, ShowsTheBodyUnderTheCapitalisedHead) {
  display("@#courtyard\r\nsmall\r\n@#COURTYARD\r\none\r\n`4two\r\n@#NEXT\r\nthree\r\n\r\n");
  show_section(visit, "courtyard");
  EXPECT_EQ(door.output(), "\x1b[2Jone\r\n\x1b[0;31mtwo\r\n");
  EXPECT_EQ(door.texts().size(), 1u);  // cleared and drawn in one text
}

TEST_F(SectionTest, TheFilesLastLineIsNeverShown) {
  display("@#A\r\none\r\nlast");
  show_section(visit, "a");
  EXPECT_EQ(door.output(), "\x1b[2Jone\r\n");
  door.clear_output();
  display("@#A\r\none\r\nlast\r\n");
  show_section(visit, "a");
  EXPECT_EQ(door.output(), "\x1b[2Jone\r\n");
  door.clear_output();
  display("@#A\r\none\r\nlast\r\n\r\n");
  show_section(visit, "a");
  EXPECT_EQ(door.output(), "\x1b[2Jone\r\nlast\r\n");
}

TEST_F(SectionTest, RepeatedHeadsAreShownAgainUnlessTheyEndTheSection) {
  // The head that ends a section is used up: its copy directly after is skipped.
  display("@#A\r\none\r\n@#A\r\ntwo\r\n@#B\r\n@#A\r\nthree\r\n\r\n");
  show_section(visit, "A");
  EXPECT_EQ(door.output(), "\x1b[2Jone\r\nthree\r\n");
}

TEST_F(SectionTest, MissingSectionAndMissingFileAreReported) {
  display("@#A\r\none\r\n\r\n");
  show_section(visit, "gate");
  EXPECT_EQ(door.output(), "\x1b[2JGATE display not found in MOX.PHE\r\n");
  door.clear_output();
  ::unlink(module_file("MOX.PHE").c_str());
  show_section(visit, "gate");
  EXPECT_EQ(door.output(), "\x1b[2J\x1b[0;5;31mMOX.PHE MISSING ERROR!  ALERT SYSOP!\r\n");
}

// The display file is read once and kept while its identity, size and
// modification time stay; a change of any of them is read at the next section.
TEST_F(SectionTest, TheDisplayFileIsKeptUntilItChanges) {
  namespace fs = std::filesystem;
  const std::string path = module_file("MOX.PHE");
  const auto an_hour_ago = fs::file_time_type::clock::now() - std::chrono::hours(1);
  const auto edit = [&](const std::string& text, fs::file_time_type when) {
    display(text);
    fs::last_write_time(path, when);
  };
  const auto shown = [&] {
    door.clear_output();
    show_section(visit, "a");
    return door.output();
  };
  edit("@#A\r\none\r\n\r\n", an_hour_ago);
  EXPECT_EQ(shown(), "\x1b[2Jone\r\n");
  // Changed in place behind the program's back, with size and time as they were.
  edit("@#A\r\ntwo\r\n\r\n", an_hour_ago);
  EXPECT_EQ(shown(), "\x1b[2Jone\r\n");
  edit("@#A\r\ntwo\r\n\r\n", an_hour_ago + std::chrono::seconds(1));
  EXPECT_EQ(shown(), "\x1b[2Jtwo\r\n");
  edit("@#A\r\nthree\r\n\r\n", an_hour_ago + std::chrono::seconds(1));
  EXPECT_EQ(shown(), "\x1b[2Jthree\r\n");
  // A file replaced by another of the same size and time is another file.
  write_file(path + ".new", "@#A\r\nfour!\r\n\r\n");
  fs::last_write_time(path + ".new", an_hour_ago + std::chrono::seconds(1));
  fs::rename(path + ".new", path);
  EXPECT_EQ(shown(), "\x1b[2Jfour!\r\n");
  // One changed just now may change again within the same tick of its clock.
  const auto now = fs::file_time_type::clock::now();
  edit("@#A\r\nfive\r\n\r\n", now);
  EXPECT_EQ(shown(), "\x1b[2Jfive\r\n");
  edit("@#A\r\nsix!\r\n\r\n", now);
  EXPECT_EQ(shown(), "\x1b[2Jsix!\r\n");
}

TEST_F(SectionTest, AFileInOtherCaseIsFound) {
  ::unlink(module_file("MOX.PHE").c_str());
  write_file(module_file("mox.phe"), "@#A\r\none\r\n\r\n");
  show_section(visit, "a");
  EXPECT_EQ(door.output(), "\x1b[2Jone\r\n");
}

TEST_F(SectionTest, ASysopKeyCutsTheSectionShort) {
  display("@#A\r\none\r\ntwo\r\n\r\n");
  door.console_key_typed = true;
  show_section(visit, "a");
  EXPECT_EQ(door.output(), "\x1b[2J");
}

TEST_F(SectionTest, RufflesShowsASayingOneTimeInEighty) {
  display("@#A\r\none\r\n\r\n");
  write_file(module_file("mox.she"), "first\r\nsecond\r\nthird\r\n");
  door.type("k");
  random.then(80, 42).then(10, 1);
  show_section(visit, "a");
  const std::string shown = testing::visible(door.output());
  EXPECT_THAT(shown, testing::HasSubstr("\r\n\r\nsecond\r\n<MORE>")) << shown;
  EXPECT_EQ(shown.substr(shown.size() - 5), "one\r\n");

  // A saying past the end of a short file reads as empty.
  door.clear_output();
  door.type("k");
  random.then(80, 42).then(10, 9);
  show_section(visit, "a");
  EXPECT_THAT(door.output(), testing::HasSubstr("\r\n\x1b[0;31m\r\n<MORE>"));
}

}  // namespace
}  // namespace mox
