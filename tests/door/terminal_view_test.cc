// The console's screen model drawn on terminals of several sizes, read back
// through a terminal model as the sysop would see it: the status bar on the
// last row, the newest visit lines above it, nothing wrapped, and the
// sysop's own screen back as it was at the end. Also what a change costs.
#include "door/terminal_view.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "base/pc_charset.h"
#include "support/matchers.h"
#include "support/terminal_model.h"

namespace mox {
namespace {

using testing::TerminalModel;

constexpr std::string_view kStatus = "Alice Alice                   Gravenholt v2.52 - Node 1";

// Line `n` of the visit: its number first, 79 characters in all.
std::string visit_line(int n) {
  std::string line = "line " + std::to_string(n) + " ";
  for (char c = 'a'; line.size() < 79; c = c == 'z' ? 'a' : static_cast<char>(c + 1))
    line += c;
  return line;
}

void draw_status(ScreenModel& screen, std::string_view text) {
  const int column = screen.column(), row = screen.screen_row();
  screen.set_window(1, 25);
  screen.move_to(1, 25);
  screen.clear_to_end_of_line();
  screen.put(std::string(text) + "      29:59");
  screen.set_window(1, 24);
  screen.place_cursor(column, row);
}

// A view started on the sysop's terminal (none: a console that is no
// terminal, shown as 80x25), over a screen with the visit's window; `shell`
// is what the terminal showed before the program.
struct Viewed {
  explicit Viewed(std::optional<TerminalSize> size, std::string_view shell = "")
      : terminal(size ? size->columns : 80, size ? size->rows : 25) {
    terminal.feed(shell);
    before = terminal.screen_text();
    screen.set_window(1, 24);
    started = view.start(size);
    terminal.feed(started);
  }
  // The view's next frame, on the terminal.
  void show() { terminal.feed(view.frame(screen)); }

  ScreenModel screen;
  TerminalView view;
  TerminalModel terminal;
  std::string before;
  std::string started;
};

// What the terminal must show of `screen` whose window holds lines 1 to
// `newest` (and the cursor on the row below the last).
void expect_fitted(const TerminalModel& terminal, int newest) {
  const int rows = std::min(terminal.rows(), 25);
  const int width = std::min(terminal.columns(), 80);
  const int visit_rows = rows - 1;
  // The status bar's fields, closed up on a narrow terminal.
  const std::string status = terminal.row_text(rows);
  EXPECT_TRUE(status.starts_with("Alice Alice ")) << status;
  EXPECT_THAT(status, testing::HasSubstr("Gravenholt v2.52 - Node 1 "));
  EXPECT_TRUE(status.ends_with(" 29:59")) << status;
  // The cursor's blank row at the bottom of the window, the newest lines above.
  EXPECT_EQ(terminal.row_text(visit_rows), "");
  for (int row = 1; row < visit_rows; ++row) {
    const int line = newest - (visit_rows - 1 - row);
    EXPECT_EQ(terminal.row_text(row), visit_line(line).substr(0, width)) << "row " << row;
  }
  for (int row = rows + 1; row <= terminal.rows(); ++row)
    EXPECT_EQ(terminal.row_text(row), "") << "row " << row;
  EXPECT_EQ(terminal.row, visit_rows);
  EXPECT_EQ(terminal.column, 1);
  EXPECT_EQ(terminal.wraps, 0);
  EXPECT_TRUE(terminal.unknown.empty()) << terminal.unknown.front();
}

TEST(TerminalViewTest, FitsTheScreenToTheTerminalAndGivesTheSysopsScreenBack) {
  for (const TerminalSize size : {TerminalSize{80, 24}, TerminalSize{60, 20}, TerminalSize{80, 25},
                                  TerminalSize{132, 50}, TerminalSize{50, 24}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    Viewed sysop(size, "$ make demo\r\nBuilding mox...\r\n$ ");
    EXPECT_TRUE(sysop.terminal.alternate);
    EXPECT_FALSE(sysop.terminal.auto_wrap);
    draw_status(sysop.screen, kStatus);
    sysop.show();
    // A line at a time, as the visit writes them: the window fills, then scrolls.
    for (int n = 1; n <= 40; ++n) {
      sysop.screen.put(visit_line(n) + "\r\n");
      sysop.show();
    }
    expect_fitted(sysop.terminal, 40);

    sysop.terminal.feed(sysop.view.finish());
    EXPECT_EQ(sysop.terminal.screen_text(), sysop.before);
    EXPECT_EQ(sysop.terminal.row, 3);
    EXPECT_EQ(sysop.terminal.column, 3);
    EXPECT_FALSE(sysop.terminal.alternate);
    EXPECT_TRUE(sysop.terminal.auto_wrap);
    EXPECT_TRUE(sysop.terminal.cursor_visible);
  }
}

TEST(TerminalViewTest, AResizeRedrawsEverythingAtTheNewSizeInOneFrame) {
  Viewed sysop(TerminalSize{80, 25});
  draw_status(sysop.screen, kStatus);
  for (int n = 1; n <= 30; ++n)
    sysop.screen.put(visit_line(n) + "\r\n");
  sysop.show();
  for (const TerminalSize size : {TerminalSize{60, 20}, TerminalSize{80, 25}}) {
    SCOPED_TRACE(std::to_string(size.columns) + "x" + std::to_string(size.rows));
    // The terminal's own resize leaves its rows where they were.
    sysop.terminal.resize(size.columns, size.rows);
    sysop.view.resize(size);
    sysop.show();
    expect_fitted(sysop.terminal, 30);
  }
}

TEST(TerminalViewTest, ShowsTheTopOfAWindowThatFitsAndTheCursorWhereverItIs) {
  Viewed sysop(TerminalSize{60, 12});
  sysop.screen.put("  The Market Place\r\n\r\n  [A] The armour shop\r\n");
  sysop.show();
  EXPECT_EQ(sysop.terminal.row_text(1), "  The Market Place");
  EXPECT_EQ(sysop.terminal.row, 4);
  // The game puts the cursor low in the window: the rows follow it.
  sysop.screen.move_to(5, 20);
  sysop.screen.put("x");
  sysop.show();
  EXPECT_EQ(sysop.terminal.row_text(11), "    x");
  EXPECT_EQ(sysop.terminal.row, 11);
  EXPECT_EQ(sysop.terminal.column, 6);
}

TEST(TerminalViewTest, TheStatusBarsFieldsCloseUpOnANarrowTerminal) {
  struct Case {
    int columns;
    std::string_view bar;
    std::string_view shown;
  };
  const std::string help =
      " F1=Help Toggle \xb3 F2=Chat \xb3 F7=+5Min \xb3 F8=-5Min \xb3 F10=Eject \xb3";
  for (const Case& c : {
           Case{60, kStatus, "Alice Alice Gravenholt v2.52 - Node 1 29:59"},
           Case{50, "ALICE OF GRAVENHOLT        Gravenholt v2.52 - Node 1",
                "ALICE OF GRAVENHOLT Gravenholt v2.52-Node 1 29:59"},
           Case{50, help, "F1=Help Toggle\u2502F2=Chat\u2502F7=+5Min\u2502F8=-5Min\u2502F10=Eject"},
           Case{80, help,
                " F1=Help Toggle \u2502 F2=Chat \u2502 F7=+5Min \u2502 F8=-5Min \u2502 "
                "F10=Eject \u2502      29:59"},
       }) {
    SCOPED_TRACE(c.shown);
    Viewed sysop(TerminalSize{c.columns, 24});
    draw_status(sysop.screen, c.bar);
    sysop.show();
    EXPECT_EQ(sysop.terminal.row_text(24), c.shown);
  }
}

// Writes `text` into the window and returns what the view sends for it.
std::string change(TerminalView& view, ScreenModel& screen, const std::string& text) {
  screen.put(text);
  return view.frame(screen);
}

TEST(TerminalViewTest, SendsOnlyWhatChangedInShortSequences) {
  Viewed sysop(TerminalSize{80, 25});
  ScreenModel& screen = sysop.screen;
  TerminalView& view = sysop.view;
  TerminalModel& terminal = sysop.terminal;
  draw_status(screen, kStatus);
  for (int n = 1; n <= 10; ++n)
    screen.put(visit_line(n) + "\r\n");
  terminal.feed(view.frame(screen));
  // Nothing changed: nothing to send. A typed letter at the cursor: the letter.
  EXPECT_EQ(view.frame(screen), "");
  EXPECT_EQ(change(view, screen, "k"), "k");
  // A colour change goes out only with what is drawn in it, as the difference.
  screen.set_foreground(14);
  EXPECT_EQ(change(view, screen, "ab"), "\x1b[1;33mab");
  screen.set_foreground(7);
  // Cells already right are not sent again, unless writing one again is the
  // shortest way past it (here to the cursor after the "b").
  screen.move_to(1, 11);
  EXPECT_EQ(change(view, screen, "kXb"), "\x1b[2G\x1b[22;37mXb");
  // The whole window cleared: one erase, no runs of spaces.
  screen.clear_window();
  const std::string cleared = view.frame(screen);
  EXPECT_EQ(cleared, "\x1b[24;80H\x1b[1J\x1b[H");
  terminal.feed(cleared);
  // The window scrolled at its bottom: the terminal scrolls its region.
  for (int n = 1; n <= 24; ++n)
    screen.put(visit_line(n) + (n < 24 ? "\r\n" : ""));
  terminal.feed(view.frame(screen));
  const std::string scrolled = change(view, screen, "\r\nnew");
  EXPECT_EQ(scrolled,
            "\x1b"
            "D\rnew");
  terminal.feed(scrolled);
  EXPECT_EQ(terminal.row_text(23), visit_line(24));
  EXPECT_EQ(terminal.row_text(24), "new");
  EXPECT_TRUE(terminal.row_text(25).starts_with("Alice"));
  EXPECT_EQ(terminal.wraps, 0);
}

// What the terminal must show of `screen`, cell by cell and in colour: the
// visit rows with the cursor and the newest lines, the status bar at the
// bottom (as it is when the terminal is wide enough), the cursor in place.
void expect_shows(const TerminalModel& terminal, const ScreenModel& screen) {
  const int rows = std::min(terminal.rows(), 25), width = std::min(terminal.columns(), 80);
  const int visit_rows = rows - 1;
  int needed = std::min(screen.screen_row(), 24);
  for (int row = 24; row > needed; --row) {
    for (int column = 1; column <= 80; ++column) {
      const Cell& cell = screen.cell(column, row);
      if ((cell.ch != ' ' && cell.ch != 0) || cell.bg != 0) needed = row;
    }
  }
  const int top = visit_rows >= 24 ? 1
                                   : std::min(std::max(1, needed - visit_rows + 1),
                                              std::min(screen.screen_row(), 24));
  for (int row = 1; row <= rows; ++row) {
    if (row == rows && width < 80) continue;  // closed up: seen in its own test
    const int from = row == rows ? 25 : top + row - 1;
    for (int column = 1; column <= width; ++column) {
      const Cell& cell = screen.cell(column, from);
      const bool blank = cell.ch == ' ' || cell.ch == 0;
      ASSERT_EQ(terminal.glyph(column, row), blank ? " " : pc_char_to_utf8(cell.ch))
          << "row " << row << " column " << column << "\n"
          << terminal.screen_text();
      ASSERT_EQ(terminal.background(column, row), cell.bg) << row << "," << column;
      if (!blank) {
        ASSERT_EQ(terminal.foreground(column, row), cell.fg) << row << "," << column;
      }
    }
  }
  const int cursor_row = screen.screen_row() - top + 1;
  ASSERT_EQ(terminal.row, cursor_row);
  ASSERT_EQ(terminal.column, std::min(screen.column(), width));
  ASSERT_EQ(terminal.wraps, 0);
  ASSERT_TRUE(terminal.unknown.empty()) << terminal.unknown.front();
}

// Random writes, colours, moves, clears and status bars, with a resize half
// way: after every frame the terminal shows exactly the screen.
TEST(TerminalViewTest, EveryFrameLeavesTheTerminalShowingTheScreen) {
  std::mt19937 random(2026);
  auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
  const std::string letters =
      " \xb3\xdb"
      "abcdefghijklmnopqrstuvwxyz     ";
  const std::vector<std::pair<TerminalSize, TerminalSize>> sizes = {
      {{80, 25}, {60, 20}}, {{80, 24}, {132, 50}}, {{132, 50}, {20, 5}}, {{50, 24}, {80, 25}}};
  for (const auto& [first, second] : sizes) {
    SCOPED_TRACE(std::to_string(first.columns) + "x" + std::to_string(first.rows));
    Viewed sysop(first);
    ScreenModel& screen = sysop.screen;
    TerminalView& view = sysop.view;
    TerminalModel& terminal = sysop.terminal;
    for (int step = 0; step < 600; ++step) {
      if (step == 300) {
        terminal.resize(second.columns, second.rows);
        view.resize(second);
      }
      switch (pick(9)) {
        case 0:
          screen.set_foreground(pick(32));
          break;
        case 1:
          screen.set_background(pick(3) == 0 ? pick(8) : 0);
          break;
        case 2:
        case 3: {
          std::string text;
          for (int n = pick(90); n > 0; --n)
            text += letters[static_cast<std::size_t>(pick(static_cast<int>(letters.size())))];
          screen.put(text);
          break;
        }
        case 4:
          screen.put("\r\n");
          break;
        case 5:
          screen.move_to(1 + pick(80), 1 + pick(24));
          break;
        case 6:
          if (pick(8) == 0) screen.clear_window();
          break;
        case 7:
          draw_status(screen, std::string(static_cast<std::size_t>(pick(40)), 'x') + "Node 1");
          break;
        default:
          screen.clear_to_end_of_line();
      }
      terminal.feed(view.frame(screen));
      expect_shows(terminal, screen);
      if (::testing::Test::HasFatalFailure()) return;
    }
  }
}

TEST(TerminalViewTest, AConsoleThatIsNoTerminalGetsAnEightyByTwentyFiveScreen) {
  Viewed console(std::nullopt);
  EXPECT_THAT(console.started, testing::Not(testing::HasSubstr("\x1b[?1049h")));
  draw_status(console.screen, kStatus);
  for (int n = 1; n <= 30; ++n)
    console.screen.put(visit_line(n) + "\r\n");
  console.show();
  expect_fitted(console.terminal, 30);
  EXPECT_TRUE(console.view.finish().ends_with("\x1b[0m\x1b[?25h\x1b[25H\r\n"));
}

}  // namespace
}  // namespace mox
