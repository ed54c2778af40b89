// A terminal of any size for tests: it takes UTF-8 text (or, as a PC-set
// terminal, one character a byte) and the sequences a full-screen program
// sends (cursor moves, erases, a scrolling region, line feeds and index,
// auto-wrap, the alternate screen, cursor visibility) and shows what a person
// would see, colours too (an erase fills with the current background, as
// terminals do). Asked where its cursor is (ESC [6n), it answers in
// `replies`, as a terminal sends keys. Characters that went on to the next
// row by themselves and sequences it does not know are counted, so a test can
// require that there were none.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mox::testing {

class TerminalModel {
 public:
  TerminalModel(int columns, int rows);

  void feed(std::string_view bytes);
  // As a terminal window does: the content stays in the top-left corner, cut
  // or padded with blanks; the scrolling region is the whole screen again.
  void resize(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  // A row (1-based) as UTF-8, blanks at its end left out.
  std::string row_text(int row) const;
  // Every row, one a line.
  std::string screen_text() const;
  // One cell: its character as UTF-8 and its colours as PC attributes
  // (foreground 0-15, plus 16 blinking; background 0-7).
  std::string glyph(int c, int r) const;
  int foreground(int c, int r) const { return at(c, r).fg; }
  int background(int c, int r) const { return at(c, r).bg; }

  // Bytes 128-255 are PC characters, one column each, not UTF-8.
  bool pc_set = false;
  // Whether it answers ESC [6n; what it answered, for the test to send on.
  bool answers_position = true;
  std::string replies;

  int column = 1;
  int row = 1;
  bool auto_wrap = true;
  bool cursor_visible = true;
  bool alternate = false;
  int wraps = 0;
  std::vector<std::string> unknown;  // sequences it did not act on

 private:
  struct Cell {
    char32_t ch = U' ';
    int fg = 7;
    int bg = 0;
  };
  struct Screen {
    std::vector<std::vector<Cell>> rows;
  };
  const Cell& at(int c, int r) const {
    return screen().rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)];
  }
  void colours(const std::vector<int>& parameters);
  Screen& screen() { return alternate ? alternate_ : main_; }
  const Screen& screen() const { return alternate ? alternate_ : main_; }
  void print(char32_t c);
  void line_feed();
  void scroll_up();
  void erase(int from_row, int from_column, int to_row, int to_column);
  void control_sequence(std::string_view body, char final);
  void shape(Screen& screen) const;

  int columns_;
  int rows_;
  Screen main_, alternate_;
  int top_ = 1, bottom_;  // the scrolling region
  bool pending_wrap_ = false;
  int saved_column_ = 1, saved_row_ = 1;
  int fg_ = 7, bg_ = 0;  // the pen
  // The parser's place: text, after ESC, or in a control sequence.
  enum class State { kText, kEscape, kSequence } state_ = State::kText;
  std::string sequence_;
  char32_t code_point_ = 0;
  int continuation_ = 0;
};

}  // namespace mox::testing
