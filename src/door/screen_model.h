// The sysop's console as an 80x25 PC text screen: characters of the PC
// character set with colour attributes, a cursor and a text window. The local
// ANSI renderer and the status bar draw into this model; a terminal view only
// shows it. Tests read the cells back.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace mox {

struct Cell {
  uint8_t ch = ' ';
  uint8_t fg = 7;  // 0-15, plus 16 for blinking
  uint8_t bg = 0;  // 0-7
  // Without a branch per field: cells are compared by the thousand.
  bool operator==(const Cell& other) const {
    return ((ch ^ other.ch) | (fg ^ other.fg) | (bg ^ other.bg)) == 0;
  }
};

class ScreenModel {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  ScreenModel();

  // Coordinates are 1-based and relative to the window, as the console's are.
  void set_window(int top, int bottom);
  int window_top() const { return top_; }
  int window_bottom() const { return bottom_; }
  int column() const { return x_; }
  int row() const { return y_ - top_ + 1; }
  // Moves outside the window are ignored.
  void move_to(int column, int row);

  void set_foreground(int colour) { fg_ = static_cast<uint8_t>(colour & 31); }
  void set_background(int colour) { bg_ = static_cast<uint8_t>(colour & 7); }
  int foreground() const { return fg_; }
  int background() const { return bg_; }

  // Writes one character: BEL is ignored, BS moves left, LF moves down, CR to
  // column 1, anything else is shown; the window scrolls at its bottom.
  void put(uint8_t ch);
  void put(const std::string& text);
  void clear_window();
  void clear_to_end_of_line();

  const Cell& cell(int column, int screen_row) const { return cells_[index(column, screen_row)]; }
  // Puts the cursor back where it was in screen coordinates (a saved position).
  void place_cursor(int column, int screen_row) {
    x_ = column;
    y_ = screen_row;
  }
  // Counts the writes to a screen row, so that a view can tell the rows that
  // may have changed since it last looked.
  uint32_t changes(int screen_row) const {
    return changes_[static_cast<std::size_t>(screen_row - 1)];
  }
  // Counts the times the window scrolled, so that a view looks for a scroll
  // only when there was one.
  uint32_t scrolls() const { return scrolls_; }
  // A screen row as plain characters, for tests.
  std::string row_text(int screen_row) const;
  // Cursor in screen coordinates.
  int screen_row() const { return y_; }

  bool cursor_visible = true;

 private:
  static std::size_t index(int column, int screen_row) {
    return static_cast<std::size_t>((screen_row - 1) * kColumns + (column - 1));
  }
  void line_feed();
  void changed(int screen_row) { ++changes_[static_cast<std::size_t>(screen_row - 1)]; }

  std::array<Cell, kColumns * kRows> cells_;
  std::array<uint32_t, kRows> changes_{};
  uint32_t scrolls_ = 0;
  int top_ = 1;
  int bottom_ = kRows;
  int x_ = 1;
  int y_ = 1;  // screen row
  uint8_t fg_ = 7;
  uint8_t bg_ = 0;
};

}  // namespace mox
