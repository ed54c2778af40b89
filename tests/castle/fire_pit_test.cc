/*
 * Checks the fire pit, where a caller reads and writes thoughts kept in the module's mox.fir file.
 * Each thought is stored as the typed line followed by a signature line, padded so its visible
 * text ends in column 74. Writing rewrites the file with only its last lines and with every line
 * end made CR LF. Reading shows the file with colour codes turned into ANSI and control bytes
 * shown as dots. One exact phrase also triggers three scripted draws that may add bank gold, gold
 * or charm.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "castle/fire_pit.h"
#include "data/thought_file.h"
#include "platform/files.h"
#include "support/matchers.h"
#include "support/visit_fixture.h"

namespace mox {
namespace {

using testing::read_file;
using testing::sections_shown;
using testing::visible;
using testing::write_file;
using Sections = std::vector<std::string>;

// The signature line stored for Alice: 68 blanks, then the coloured dash and name.
const std::string kAliceSigned = std::string(68, ' ') + "`8-`4Alice\r\n";

// "1\r\n2\r\n..." up to n.
std::string numbered_lines(int n) {
  std::string lines;
  for (int i = 1; i <= n; ++i)
    lines += std::to_string(i) + "\r\n";
  return lines;
}

struct FirePitTest : testing::VisitFixture {
  std::string fir() const { return read_file(module_file("mox.fir")); }
  long clears() const {
    long n = 0;
    for (auto at = door.output().find("\x1b[2J"); at != std::string::npos;
         at = door.output().find("\x1b[2J", at + 1))
      ++n;
    return n;
  }
  bool has_fir() const { return file_exists(module_file("mox.fir")); }
  std::string shown_text() const { return visible(door.output()); }
  bool said(const std::string& text) const { return shown_text().find(text) != std::string::npos; }
  // Types T, the thought, Enter, any extra keys, then R to leave, and runs one visit.
  void think(const std::string& thought, const std::string& then = "") {
    door.type("t" + thought + "\r" + then + "r");
    visit_fire_pit(visit);
    EXPECT_EQ(door.keys_left(), 0u);
  }
};

TEST_F(FirePitTest, SignaturesEndInColumn74WithColourCodesUnseen) {
  // The blanks equal 73 less the name's length plus two per backtick. Alice gives 68, `4Bo`2b
  // gives 73 - 7 + 4 = 70, and ``` gives 73 - 3 + 6 = 76.
  const struct {
    const char* name;
    std::size_t blanks;
  } cases[] = {
      {"Alice", 68},
      {"`4Bo`2b", 70},  // two codes: four blanks more
      {"```", 76},      // backticks only
      {"A", 72},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Text signature = signature_for(c.name);
    EXPECT_EQ(signature, std::string(c.blanks, ' ') + "`8-`4" + c.name);
  }
  for (const char* name : {"Alice", "`4Bo`2b`%", "Sir `!Galahad `7the `@Bold"}) {
    SCOPED_TRACE(name);
    // Written through the door and rendered, every signature is 74 visible characters.
    io.write_line(signature_for(name));
    const std::string line = visible(door.output());
    door.clear_output();
    EXPECT_EQ(line.size(), 74u + 2) << line;  // the visible text, then CR LF
  }
  // A name too long for any padding gets none.
  const std::string long_name(80, 'x');
  EXPECT_EQ(signature_for(long_name), "`8-`4" + long_name);
}

TEST_F(FirePitTest, ReadingTheThoughts) {
  // No file yet.
  door.type("ekr");
  visit_fire_pit(visit);
  EXPECT_TRUE(said(" : E\r\nNo-one has thought anything about anything yet.\r\n<MORE>"));
  // Reading never creates the file.
  EXPECT_FALSE(has_fir());

  // An empty file: a clear screen and the pause alone.
  write_file(module_file("mox.fir"), "");
  door.clear_output();
  door.type("ekr");
  visit_fire_pit(visit);
  EXPECT_TRUE(said(" : E\r\n<MORE>"));
  EXPECT_EQ(clears(), 3);  // the section twice, and before the thoughts

  // Every line, colour codes working, control bytes harmless.
  delete_file(module_file("mox.fir"));
  // The file is written as MOX.FIR and is still found and read.
  write_file(module_file("MOX.FIR"), "`4red\x1b[2J\tthought\r\n" + kAliceSigned + "last");
  door.clear_output();
  door.type("ekr");
  visit_fire_pit(visit);
  EXPECT_TRUE(
      said(" : E\r\nred.[2J.thought\r\n" + std::string(68, ' ') + "-Alice\r\nlast\r\n<MORE>"))
      << shown_text();
  // The raw ESC [2J TAB bytes from the file never reach the door.
  EXPECT_EQ(door.output().find("\x1b[2J\t"), std::string::npos);
  // `4 is sent as the red ANSI sequence.
  EXPECT_THAT(door.output(), testing::HasSubstr("\x1b[0;31mred")) << door.output();
  EXPECT_EQ(sections_shown(door.output()), (Sections{"FIREPIT", "FIREPIT"}));
}

TEST_F(FirePitTest, AThoughtIsSignedAndTheFileKeepsItsLast20Lines) {
  // Twenty lines remain after each thought: up to 18 old lines, then the new pair. So 19 old lines
  // lose 1, 20 lose 2 and 25 lose 7.
  const struct {
    const char* name;
    std::string before;
    std::string kept;  // the lines before the new pair
  } cases[] = {
      {"no file", "", ""},
      {"a few lines", "old\r\n", "old\r\n"},
      {"18 lines", numbered_lines(18), numbered_lines(18)},
      {"19 lines: cut by lines", numbered_lines(19), numbered_lines(19).substr(3)},
      {"20 lines", numbered_lines(20), numbered_lines(20).substr(6)},
      {"more than 20 lines", numbered_lines(25), numbered_lines(25).substr(21)},
      {"no last line end", "a\r\nb", "a\r\nb\r\n"},
      {"Unix line ends", "a\nb\n", "a\r\nb\r\n"},
      {"old Mac line ends", "a\rb\r", "a\r\nb\r\n"},
      {"a line over 255 characters", std::string(300, 'z') + "\r\nb\r\n",
       std::string(255, 'z') + "\r\nb\r\n"},
      {"control bytes written by hand", "x\x1b[5my\x07\r\n", "x.[5my.\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An empty before means the case starts with no file at all.
    if (c.before.empty()) {
      delete_file(module_file("mox.fir"));
    } else {
      write_file(module_file("mox.fir"), c.before);
    }
    door.clear_output();
    think("`2Brave `4thoughts");
    EXPECT_EQ(fir(), c.kept + "`2Brave `4thoughts\r\n" + kAliceSigned);
    EXPECT_TRUE(said(" : T\r\n \r\nWhat are you thinking about? \r\n: `2Brave `4thoughts\r\n"))
        << shown_text();
    EXPECT_EQ(sections_shown(door.output()), (Sections{"FIREPIT", "FIREPIT"}));
  }
  // No file named mox.fiX is left behind after the writes.
  EXPECT_FALSE(file_exists(module_file("mox.fiX")));
}

TEST_F(FirePitTest, TypedControlBytesNeverReachTheFile) {
  think("hi\x1b[2Jthere`4red\x07\x7f\x1b");
  // ESC, BEL and DEL each become a dot, while backtick codes and printable text stay.
  EXPECT_EQ(fir(), "hi.[2Jthere`4red...\r\n" + kAliceSigned);
}

TEST_F(FirePitTest, ABlankMindLeavesNoThought) {
  think("", "k");
  EXPECT_TRUE(said(": \r\nYour mind really IS blank!?!\r\n<MORE>"));
  // A blank thought writes no file.
  EXPECT_FALSE(has_fir());
}

TEST_F(FirePitTest, OnlyTheExactPhraseEarnsItsThreeDraws) {
  const std::string kPhrase = "`4A`8shwick `7is kyul`%.";
  // A draw answering 1 pays: Random(3) adds 10 to the bank, Random(2) adds one gold and Random(5)
  // adds one charm. So {2, 1, 0} gives only the gold and {0, 0, 1} only the charm.
  const struct {
    std::string typed;
    std::vector<uint16_t> draws;  // Random(3), Random(2), Random(5); none for other texts
    int32_t bank, gold;
    int16_t charm;
  } cases[] = {
      {kPhrase, {1, 1, 1}, 5010, 1001, 11},
      {kPhrase, {0, 0, 0}, 5000, 1000, 10},
      {kPhrase, {2, 1, 0}, 5000, 1001, 10},
      {kPhrase, {1, 0, 4}, 5010, 1000, 10},
      {kPhrase, {0, 0, 1}, 5000, 1000, 11},
      {"`4a`8shwick `7is kyul`%.", {}, 5000, 1000, 10},
      {"`4A`8SHWICK `7IS KYUL`%.", {}, 5000, 1000, 10},
      {"Ashwick is kyul.", {}, 5000, 1000, 10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + " " + std::to_string(c.draws.size()));
    delete_file(module_file("mox.fir"));
    door.clear_output();
    visit.player.bank = 5000;
    visit.player.gold = 1000;
    visit.player.charm = 10;
    if (!c.draws.empty()) random.then(3, c.draws[0]).then(2, c.draws[1]).then(5, c.draws[2]);
    // The phrase's thanks add a pause, which the K answers.
    door.type("t" + c.typed + "\r" + (c.draws.empty() ? "" : "k") + "r");
    visit_fire_pit(visit);
    EXPECT_EQ(door.keys_left(), 0u);
    EXPECT_EQ(random.left(), 0u);
    // The thanks show only for the exact phrase; a change of case or missing colour codes gets
    // none.
    EXPECT_EQ(said(": " + c.typed + "\r\nAww, how sweet of you. :)  Really, I mean it!\r\n<MORE>"),
              !c.draws.empty());
    EXPECT_EQ(visit.player.bank, c.bank);
    EXPECT_EQ(visit.player.gold, c.gold);
    EXPECT_EQ(visit.player.charm, c.charm);
    EXPECT_EQ(fir(), c.typed + "\r\n" + kAliceSigned);  // stored like any thought
  }
}

}  // namespace
}  // namespace mox
