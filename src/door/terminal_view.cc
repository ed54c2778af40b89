#include "door/terminal_view.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/pc_charset.h"
#include "door/status_bar.h"

namespace mox {

namespace {

// ANSI colour digits in PC colour order.
constexpr std::array<char, 8> kAnsiDigit{'0', '4', '2', '6', '1', '5', '3', '7'};

constexpr int kVisitRows = ScreenModel::kRows - 1;

// Cells are three bytes with nothing between them, so runs of them compare
// as bytes.
static_assert(sizeof(Cell) == 3);
bool same_cells(const Cell* a, const Cell* b, int count) {
  return std::memcmp(a, b, static_cast<std::size_t>(count) * sizeof(Cell)) == 0;
}

// A space and 0 are the only characters that show as a blank.
bool is_blank(uint8_t ch) {
  return ch == ' ' || ch == 0;
}

// A cell as it looks: a blank is a space of its background, whatever its
// foreground, so that cells are equal exactly when they look the same.
Cell look(const Cell& cell) {
  return is_blank(cell.ch) ? Cell{' ', 0, cell.bg} : cell;
}

Cell blank_of(uint8_t bg) {
  return Cell{' ', 0, bg};
}

std::string csi(int n, char final) {
  return "\x1b[" + std::to_string(n) + final;
}

// A relative move of `n` cells: the count is left out when it is one.
std::string relative(int n, char final) {
  return n == 1 ? std::string("\x1b[") + final : csi(n, final);
}

std::string absolute(int column, int row) {
  if (row == 1 && column == 1) return "\x1b[H";
  if (column == 1) return csi(row, 'H');
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}

uint64_t digest(const Cell* cells, int count) {
  uint64_t h = 14695981039346656037ull;
  for (int i = 0; i < count; ++i) {
    h = (h ^ cells[i].ch) * 1099511628211ull;
    h = (h ^ static_cast<uint64_t>(cells[i].fg | (cells[i].bg << 5))) * 1099511628211ull;
  }
  return h;
}

}  // namespace

std::string TerminalView::start(std::optional<TerminalSize> terminal) {
  alternate_ = terminal.has_value();
  size_ = terminal.value_or(TerminalSize{});
  cursor_shown_ = true;
  lay_out();
  // The alternate screen keeps the sysop's own screen and scrollback for the
  // end; with auto-wrap off a row cut at the edge never spills onto the next.
  return std::string(alternate_ ? "\x1b[?1049h" : "") + "\x1b[?7l";
}

void TerminalView::resize(TerminalSize size) {
  if (size == size_) return;
  size_ = size;
  lay_out();
}

void TerminalView::lay_out() {
  width_ = std::clamp(size_.columns, 1, ScreenModel::kColumns);
  height_ = std::clamp(size_.rows, 1, ScreenModel::kRows);
  top_ = 1;
  redraw_ = true;
  shown_.assign(static_cast<std::size_t>(width_ * height_), Cell{});
  target_.assign(shown_.size(), Cell{});
  dirty_.assign(static_cast<std::size_t>(height_) + 1, false);
  taken_from_ = nullptr;
}

std::string TerminalView::frame(const ScreenModel& screen) {
  std::string out;
  choose_top(screen);
  take_target(screen);
  if (redraw_) redraw(out);
  if (std::find(dirty_.begin(), dirty_.end(), true) != dirty_.end()) {
    clear_top(out);
    scroll(out);
    for (int row = 1; row <= height_; ++row) {
      if (dirty_[static_cast<std::size_t>(row)]) draw_row(row, out);
    }
  }
  if (screen.cursor_visible) {
    const int row = screen.screen_row();
    const int shown_row = row > kVisitRows ? height_ : row - top_ + 1;
    if (shown_row >= 1 && (shown_row == height_ || shown_row <= visit_rows()))
      move(std::min(screen.column(), width_), shown_row, out);
  }
  if (screen.cursor_visible != cursor_shown_) {
    out += screen.cursor_visible ? "\x1b[?25h" : "\x1b[?25l";
    cursor_shown_ = screen.cursor_visible;
  }
  return out;
}

std::string TerminalView::finish() {
  std::string out = "\x1b[r\x1b[?7h\x1b[0m\x1b[?25h";
  out += alternate_ ? "\x1b[?1049l" : absolute(1, height_) + "\r\n";
  redraw_ = true;
  return out;
}

// The visit rows shown are the lowest that still show the top of what the
// window holds: all of it when it fits, else its newest lines, and always
// the cursor's row.
void TerminalView::choose_top(const ScreenModel& screen) {
  const int rows = visit_rows();
  top_ = 1;
  if (rows <= 0 || rows >= kVisitRows) return;
  int needed = std::min(screen.screen_row(), kVisitRows);
  for (int row = kVisitRows; row > needed; --row) {
    bool empty = true;
    for (int column = 1; column <= ScreenModel::kColumns && empty; ++column)
      empty = look(screen.cell(column, row)) == blank_of(0);
    if (!empty) needed = row;
  }
  // The cursor is never out of sight, even with the newest lines below it.
  top_ = std::min(std::max(1, needed - rows + 1), std::min(screen.screen_row(), kVisitRows));
}

// Only the rows the screen has written to since the last frame are taken
// again, unless the rows shown have moved or the terminal is redrawn.
void TerminalView::take_target(const ScreenModel& screen) {
  const bool all = redraw_ || taken_from_ != &screen || taken_top_ != top_;
  scrolled_ = all || taken_scrolls_ != screen.scrolls();
  taken_from_ = &screen;
  taken_top_ = top_;
  taken_scrolls_ = screen.scrolls();
  for (int row = 1; row <= height_; ++row) {
    const int from = row == height_ ? ScreenModel::kRows : top_ + row - 1;
    uint32_t& taken = taken_changes_[static_cast<std::size_t>(from - 1)];
    const bool take = all || taken != screen.changes(from);
    dirty_[static_cast<std::size_t>(row)] = take;
    taken = screen.changes(from);
    if (!take) continue;
    Cell* cells = &target_[static_cast<std::size_t>((row - 1) * width_)];
    if (row < height_) {
      for (int column = 1; column <= width_; ++column)
        cells[column - 1] = look(screen.cell(column, from));
      continue;
    }
    std::vector<Cell> status(ScreenModel::kColumns);
    for (int column = 1; column <= ScreenModel::kColumns; ++column)
      status[static_cast<std::size_t>(column - 1)] = look(screen.cell(column, from));
    status = fit_status_bar(std::move(status), width_);
    std::copy_n(status.begin(), width_, cells);
  }
}

void TerminalView::redraw(std::string& out) {
  pen_ = Cell{' ', 7, 0};
  out += "\x1b[0;37;40m";
  // The visit's rows scroll as a region of their own, under the status bar.
  out += visit_rows() >= 2 ? "\x1b[1;" + std::to_string(visit_rows()) + "r" : "\x1b[r";
  out += "\x1b[2J";
  std::fill(shown_.begin(), shown_.end(), blank_of(0));
  cursor_column_ = cursor_row_ = 0;
  redraw_ = false;
}

// When the visit's rows moved up (the window scrolled), the terminal scrolls
// its region too and only the new rows are drawn.
void TerminalView::scroll(std::string& out) {
  const int rows = visit_rows();
  if (rows < 3 || !scrolled_) return;
  // Rows to draw weigh more than the two bytes of each line scrolled.
  constexpr int kRowCost = 16, kShiftCost = 2;
  int best = 0;
  for (int row = 1; row <= rows; ++row) {
    if (dirty_[static_cast<std::size_t>(row)] &&
        !same_cells(&target(1, row), &shown(1, row), width_))
      best += kRowCost;
  }
  if (best < 2 * kRowCost) return;
  std::vector<uint64_t> want(static_cast<std::size_t>(rows) + 1), have(want.size());
  for (int row = 1; row <= rows; ++row) {
    want[row] = digest(&target(1, row), width_);
    have[row] = digest(&shown(1, row), width_);
  }
  const std::vector<Cell> blank_row(static_cast<std::size_t>(width_), blank_of(pen_.bg));
  const uint64_t blank = digest(blank_row.data(), width_);
  int best_shift = 0;
  for (int shift = 1; shift < rows; ++shift) {
    int cost = shift * kShiftCost;
    for (int row = 1; row <= rows && cost < best; ++row)
      cost += (want[row] != (row + shift <= rows ? have[row + shift] : blank)) * kRowCost;
    if (cost < best) {
      best = cost;
      best_shift = shift;
    }
  }
  if (best_shift == 0) return;
  move(cursor_row_ != 0 ? std::min(cursor_column_, width_) : 1, rows, out);
  for (int i = 0; i < best_shift; ++i)
    out +=
        "\x1b"
        "D";
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= width_; ++column)
      shown(column, row) =
          row + best_shift <= rows ? shown(column, row + best_shift) : blank_of(pen_.bg);
    dirty_[static_cast<std::size_t>(row)] = true;
  }
}

// Rows from the top that are all to be blank are cleared with one sequence.
void TerminalView::clear_top(std::string& out) {
  const int rows = visit_rows();
  if (rows < 1) return;
  const uint8_t bg = target(1, 1).bg;
  // Past the screen's right edge a wider terminal stays in its own colour.
  if (size_.columns > width_ && bg != 0) return;
  int blank_rows = 0, changed = 0;
  for (int row = 1; row <= rows; ++row) {
    const Cell* want = &target(1, row);
    if (!std::all_of(want, want + width_, [&](const Cell& c) { return c == blank_of(bg); })) break;
    blank_rows = row;
    changed += !same_cells(want, &shown(1, row), width_);
  }
  if (changed < 2) return;
  move(width_, blank_rows, out);
  pen(Cell{' ', pen_.fg, bg}, out);
  out += "\x1b[1J";
  std::fill(shown_.begin(), shown_.begin() + blank_rows * width_, blank_of(bg));
}

void TerminalView::draw_row(int row, std::string& out) {
  if (same_cells(&target(1, row), &shown(1, row), width_)) return;
  int first = 1, last = width_;
  while (first <= width_ && target(first, row) == shown(first, row))
    ++first;
  if (first > width_) return;
  while (target(last, row) == shown(last, row))
    --last;
  // The row's blank end is erased as one when that is shorter than drawing it.
  const uint8_t bg = target(width_, row).bg;
  int tail = width_ + 1;
  while (tail > 1 && target(tail - 1, row) == blank_of(bg))
    --tail;
  int erase_from = std::max(first, tail);
  while (erase_from <= last && target(erase_from, row) == shown(erase_from, row))
    ++erase_from;
  const bool erase =
      erase_from <= last && last - erase_from >= 3 && !(size_.columns > width_ && bg != 0);
  const int draw_to = erase ? erase_from - 1 : last;
  for (int column = first; column <= draw_to; ++column) {
    const Cell& want = target(column, row);
    Cell& have = shown(column, row);
    if (want == have) continue;
    // The common case, a plain character just where the cursor already is
    // in the pen it already has, goes out as the character alone.
    const bool in_pen =
        want.ch == ' ' ? want.bg == pen_.bg : want.fg == pen_.fg && want.bg == pen_.bg;
    if (in_pen && row == cursor_row_ && column == cursor_column_ && column < size_.columns &&
        want.ch >= 32 && want.ch < 127) {
      out += static_cast<char>(want.ch);
      have = want;
      ++cursor_column_;
      continue;
    }
    put(column, row, out);
  }
  if (erase) erase_to_end(erase_from, row, bg, out);
}

void TerminalView::put(int column, int row, std::string& out) {
  const Cell& cell = target(column, row);
  move(column, row, out);
  pen(cell, out);
  out += pc_char_to_utf8(cell.ch);
  shown(column, row) = cell;
  // The cursor stays on the terminal's last column (or, with auto-wrap on
  // somewhere, waits to wrap): its place is taken as unknown.
  if (column < size_.columns) {
    cursor_column_ = column + 1;
  } else {
    cursor_column_ = cursor_row_ = 0;
  }
}

void TerminalView::erase_to_end(int column, int row, uint8_t bg, std::string& out) {
  move(column, row, out);
  pen(Cell{' ', pen_.fg, bg}, out);
  out += "\x1b[K";
  for (int c = column; c <= width_; ++c)
    shown(c, row) = blank_of(bg);
}

// The shortest way there from a known place: relative moves, a carriage
// return, a line feed inside the scrolling region, or writing again the few
// cells in between when they already look as the pen would draw them.
void TerminalView::move(int column, int row, std::string& out) {
  if (cursor_row_ == row && cursor_column_ == column) return;
  std::string best = absolute(column, row);
  auto consider = [&best](std::string way) {
    if (way.size() < best.size()) best = std::move(way);
  };
  if (cursor_row_ != 0) {
    // Relative vertical moves and line feeds stop at the region's margins:
    // they are used only inside the region or only below it.
    const bool same_side = (row <= visit_rows()) == (cursor_row_ <= visit_rows());
    std::string across;  // to the row, keeping the column
    if (row == cursor_row_) {
      across = "";
    } else if (row > cursor_row_ && same_side) {
      across = relative(row - cursor_row_, 'B');
    } else if (row < cursor_row_ && same_side) {
      across = relative(cursor_row_ - row, 'A');
    } else {
      across = csi(row, 'd');
    }
    if (column == cursor_column_) consider(across);
    if (column == 1) {
      consider("\r" + across);
      if (row == cursor_row_ + 1 && row <= visit_rows()) consider("\r\n");
    }
    if (row == cursor_row_) {
      consider(csi(column, 'G'));
      if (column < cursor_column_)
        consider(cursor_column_ - column == 1 ? "\b" : relative(cursor_column_ - column, 'D'));
      if (column > cursor_column_) {
        consider(relative(column - cursor_column_, 'C'));
        std::string again;
        for (int c = cursor_column_; c < column && c <= width_; ++c) {
          const Cell& was = shown(c, row);
          const bool fits =
              was.ch == ' ' ? was.bg == pen_.bg : was.fg == pen_.fg && was.bg == pen_.bg;
          if (!fits || was.ch < 32 || was.ch > 126) break;
          again += static_cast<char>(was.ch);
        }
        if (static_cast<int>(again.size()) == column - cursor_column_) consider(again);
      }
    }
  }
  out += best;
  cursor_column_ = column;
  cursor_row_ = row;
}

// The attributes for a cell, changed from the last ones by the shortest
// sequence; a blank cares only for its background.
void TerminalView::pen(const Cell& cell, std::string& out) {
  const int fg = cell.ch == ' ' ? pen_.fg : cell.fg;
  const int bg = cell.bg;
  if (fg == pen_.fg && bg == pen_.bg) return;
  const bool bold = fg & 8, blink = fg & 16;
  std::string change;
  if (bold != ((pen_.fg & 8) != 0)) change += bold ? ";1" : ";22";
  if (blink != ((pen_.fg & 16) != 0)) change += blink ? ";5" : ";25";
  if ((fg & 7) != (pen_.fg & 7)) change += std::string(";3") + kAnsiDigit[fg & 7];
  if (bg != pen_.bg) change += std::string(";4") + kAnsiDigit[bg & 7];
  std::string reset = "0";
  if (bold) reset += ";1";
  if (blink) reset += ";5";
  reset += std::string(";3") + kAnsiDigit[fg & 7] + ";4" + kAnsiDigit[bg & 7];
  out += "\x1b[" + (change.size() - 1 <= reset.size() ? change.substr(1) : reset) + "m";
  pen_.fg = static_cast<uint8_t>(fg);
  pen_.bg = static_cast<uint8_t>(bg);
}

}  // namespace mox
