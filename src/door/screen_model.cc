/*
 * Holds the 80x25 cell array, a cursor inside a text window and a change counter per row. Every
 * write path calls changed for each row it touches, and line_feed also counts scrolls. A view
 * compares these counters with the values it saw last, so it can redraw only the rows that may
 * differ.
 */
#include "door/screen_model.h"

#include <algorithm>

namespace mox {

ScreenModel::ScreenModel() {
  cells_.fill(Cell{});
}

void ScreenModel::set_window(int top, int bottom) {
  if (top < 1 || bottom > kRows || top > bottom) return;
  top_ = top;
  bottom_ = bottom;
  x_ = 1;
  y_ = top_;
}

void ScreenModel::move_to(int column, int row) {
  // The row is relative to the window. With the window at rows 5-10, move_to(3, 2) puts the cursor
  // on screen row 6, and row 7 is refused because the window holds only six rows.
  if (column < 1 || column > kColumns || row < 1 || row > bottom_ - top_ + 1) return;
  x_ = column;
  y_ = top_ + row - 1;
}

void ScreenModel::line_feed() {
  if (y_ < bottom_) {
    ++y_;
    return;
  }
  // Only the rows inside the window shift up. The freed bottom row is blanked in the current
  // colours.
  ++scrolls_;
  for (int r = top_; r < bottom_; ++r) {
    std::copy_n(&cells_[index(1, r + 1)], kColumns, &cells_[index(1, r)]);
    changed(r);
  }
  std::fill_n(&cells_[index(1, bottom_)], kColumns, Cell{' ', fg_, bg_});
  changed(bottom_);
}

void ScreenModel::put(uint8_t ch) {
  switch (ch) {
    case 7:
      return;
    case 8:
      if (x_ > 1) --x_;
      return;
    case 10:
      line_feed();
      return;
    case 13:
      x_ = 1;
      return;
    default:
      cells_[index(x_, y_)] = Cell{ch, fg_, bg_};
      changed(y_);
      // Writing column 80 wraps to column 1 of the next line, which scrolls the window at its
      // bottom.
      if (++x_ > kColumns) {
        x_ = 1;
        line_feed();
      }
  }
}

void ScreenModel::put(const std::string& text) {
  for (char c : text)
    put(static_cast<uint8_t>(c));
}

void ScreenModel::clear_window() {
  for (int r = top_; r <= bottom_; ++r) {
    std::fill_n(&cells_[index(1, r)], kColumns, Cell{' ', fg_, bg_});
    changed(r);
  }
  x_ = 1;
  y_ = top_;
}

void ScreenModel::clear_to_end_of_line() {
  std::fill(&cells_[index(x_, y_)], &cells_[index(1, y_)] + kColumns, Cell{' ', fg_, bg_});
  changed(y_);
}

std::string ScreenModel::row_text(int screen_row) const {
  std::string text;
  for (int c = 1; c <= kColumns; ++c)
    text += static_cast<char>(cell(c, screen_row).ch);
  return text;
}

}  // namespace mox
