/*
 * ConsoleAnsi reads text containing ANSI sequences and applies it to the ScreenModel it holds:
 * colours, cursor moves, clears, tabs and saved positions. Its parser state lasts across write
 * calls. The tests therefore feed it in chunks and read the result back from the screen's cursor,
 * colours and row text.
 */
#include "door/console_ansi.h"

#include <gtest/gtest.h>

namespace mox {
namespace {

struct ConsoleAnsiTest : ::testing::Test {
  ScreenModel screen;
  ConsoleAnsi ansi{screen};
  // Rows 1 to 24 form the scrolling window; row 25 stays outside it.
  ConsoleAnsiTest() { screen.set_window(1, 24); }
};

TEST_F(ConsoleAnsiTest, ColourSequences) {
  const struct {
    const char* name;
    std::string before;  // sets the stage
    std::string sequence;
    int fg, bg;
  } cases[] = {
      {"bright yellow", "", "\x1b[1;33m", 14, 0},
      {"reset", "\x1b[1;33;44m", "\x1b[0m", 7, 0},
      {"no parameters brightens", "\x1b[0;32m", "\x1b[m", 10, 0},
      {"0J resets colours", "\x1b[1;31;42m", "\x1b[0J", 7, 0},
      {"J brightens", "\x1b[0;36m", "\x1b[J", 11, 0},
      {"blinking red", "", "\x1b[0;5;31m", 20, 0},
      {"background only keeps foreground", "\x1b[0;31m", "\x1b[44m", 4, 1},
      {"reset with background", "\x1b[1;31m", "\x1b[0;44m", 7, 1},
      {"foreground after reset drops background", "\x1b[0;31;44m", "\x1b[0;32m", 2, 0},
      {"bold then colour", "", "\x1b[1m\x1b[34m", 9, 0},
      {"green then bright green", "\x1b[0;32m", "\x1b[1;32m", 10, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a reset parser and plain colours before setting its stage, so cases
    // cannot leak into one another.
    ansi.reset();
    ansi.write("\x1b[0m");
    ansi.write(c.before);
    ansi.write(c.sequence);
    EXPECT_EQ(screen.foreground(), c.fg);
    EXPECT_EQ(screen.background(), c.bg);
  }
}

TEST_F(ConsoleAnsiTest, ClearMoveAndTabs) {
  ansi.write("hello");
  ansi.write("\x1b[2J");
  EXPECT_EQ(screen.row_text(1).substr(0, 5), "     ");
  EXPECT_EQ(screen.column(), 1);

  const struct {
    const char* sequence;
    int column, row;
  } moves[] = {
      {"\x1b[5;10H", 10, 5}, {"\x1b[H", 1, 1},     {"\x1b[3H", 1, 3},  {"\x1b[;7H", 7, 1},
      {"\x1b[123C", 13, 1},  {"\x1b[2B", 1, 3},    {"\x1b[99D", 1, 1}, {"\x1b[10;80f", 80, 10},
      {"\x1b[5C", 80, 10},   {"\x1b[30B", 80, 10}, {"\x1b[A", 80, 9},
  };
  screen.move_to(1, 1);
  for (const auto& m : moves) {
    SCOPED_TRACE(m.sequence + 1);
    // These relative moves start from home so each is checked on its own. 123 columns right lands
    // on 13 and 99 left stops at 1. From column 80 and row 10, a move further right or down leaves
    // the cursor where it was.
    if (std::string(m.sequence) == "\x1b[123C" || std::string(m.sequence) == "\x1b[2B" ||
        std::string(m.sequence) == "\x1b[99D") {
      screen.move_to(1, 1);
    }
    ansi.write(m.sequence);
    EXPECT_EQ(screen.column(), m.column);
    EXPECT_EQ(screen.row(), m.row);
  }

  // A tab writes blanks until the cursor stands on a column that is a
  // multiple of 8; from column 80 the blank wraps and the next line fills to 8.
  const struct {
    int column, row;
    int column_after, row_after;
  } tabs[] = {{1, 2, 8, 2}, {8, 3, 16, 3}, {79, 4, 80, 4}, {80, 5, 8, 6}};
  for (const auto& t : tabs) {
    SCOPED_TRACE(t.column);
    screen.move_to(t.column, t.row);
    ansi.write("\t");
    EXPECT_EQ(screen.column(), t.column_after);
    EXPECT_EQ(screen.row(), t.row_after);
  }
  screen.move_to(1, 7);
  ansi.write("\tx");
  // From column 1, the tab fills columns 1 to 7 with blanks and the x lands on column 8.
  EXPECT_EQ(screen.row_text(7).substr(0, 8), "       x");
}

TEST_F(ConsoleAnsiTest, SaveRestoreAndClearToEndOfLine) {
  // The cursor is saved after "abcdef", at column 7 of row 1. After the red "xy" on row 2 it is
  // restored and moved 3 left to column 4, and the line is cleared from there, leaving "abc".
  ansi.write("abcdef\x1b[s\r\n\x1b[0;31mxy\x1b[u\x1b[3D\x1b[K");
  EXPECT_EQ(screen.row_text(1).substr(0, 7), "abc    ");
  EXPECT_EQ(screen.row_text(2).substr(0, 2), "xy");
}

TEST_F(ConsoleAnsiTest, AnEscNotFollowedByABracketShowsItsGlyph) {
  ansi.write("\x1b[1;33m");
  ansi.write("a\x1bXb");
  EXPECT_EQ(screen.row_text(1).substr(0, 3),
            "a\x1b"
            "b");
  // The abandoned sequence also drops bold: the next colour is plain.
  ansi.write("\x1b[31m");
  // 4 is plain red; had bold survived, 31 would have given 12.
  EXPECT_EQ(screen.foreground(), 4);
}

TEST_F(ConsoleAnsiTest, SequencesSplitAcrossWritesAndCarriageReturnsInside) {
  ansi.write("\x1b[1;");
  ansi.write("3");
  ansi.write("1mR");
  EXPECT_EQ(screen.foreground(), 12);
  EXPECT_EQ(screen.row_text(1)[0], 'R');
  // A CR ends collecting without acting; the next sequence is appended to it,
  // so the 0 left over resets the bold before the blue.
  ansi.write("\x1b[0\r\x1b[34m");
  EXPECT_EQ(screen.foreground(), 1);
  // Column 2, just after the R, shows the CR was not carried out as a carriage return.
  EXPECT_EQ(screen.column(), 2);
}

TEST_F(ConsoleAnsiTest, ControlCharacterFourteenEchoesTheSequence) {
  ansi.write("\x1b[12\x0e");
  EXPECT_EQ(screen.row_text(1).substr(0, 4), "[12\x0e");
  EXPECT_EQ(screen.row(), 2);
}

// Writing four characters from column 78 of row 24 wraps the d onto a new line, which scrolls the
// window up, so "abc" ends on row 23.
TEST(ScreenModelTest, WritesWrapAndScrollInsideTheWindow) {
  ScreenModel screen;
  screen.set_window(1, 24);
  screen.move_to(1, 25);  // outside the window: ignored
  EXPECT_EQ(screen.row(), 1);
  screen.move_to(78, 24);
  screen.put("abcd");
  EXPECT_EQ(screen.row_text(23).substr(77), "abc");
  EXPECT_EQ(screen.row_text(24)[0], 'd');
  EXPECT_EQ(screen.row_text(25), std::string(80, ' '));  // the status row never scrolls
}

}  // namespace
}  // namespace mox
