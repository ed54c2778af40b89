/*
 * Emulates enough of a terminal for tests: bytes fed in pass through a three-state parser (text,
 * after ESC, inside a CSI sequence) that moves the cursor, erases, sets colours and prints cells
 * on the main or the alternate screen. Text is decoded as UTF-8, or with pc_set every byte from
 * 0x80 maps through pc_upper_code_point. Rows and columns count from 1, and writing the last
 * column only sets a pending wrap that the next printed character carries out. Anything not
 * understood is added to unknown, and a position query queues its answer in replies for the caller
 * to send.
 */
#include "support/terminal_model.h"

#include <algorithm>
#include <cstdlib>

#include "base/pc_charset.h"

namespace mox::testing {

namespace {

// Digits accumulate into the current value and each ';' starts a new one, so an empty body gives
// {0}, "12;3" gives {12,3} and "5;" gives {5,0}; other characters are ignored.
std::vector<int> parameters(std::string_view body) {
  std::vector<int> values{0};
  for (char c : body) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      values.back() = values.back() * 10 + (c - '0');
    }
  }
  return values;
}

// One, two or three bytes by size: U+00E9 becomes C3 A9.
std::string to_utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

}  // namespace

// The scroll region's bottom starts at the last row, and both screens are shaped so switching
// never meets a short grid.
TerminalModel::TerminalModel(int columns, int rows)
    : columns_(columns), rows_(rows), bottom_(rows) {
  shape(main_);
  shape(alternate_);
}

// Existing cells within the new size are kept; added cells take Cell's defaults.
void TerminalModel::shape(Screen& s) const {
  s.rows.resize(static_cast<std::size_t>(rows_));
  for (auto& line : s.rows)
    line.resize(static_cast<std::size_t>(columns_), Cell{});
}

// The scroll region goes back to the whole screen and the cursor is clamped inside it, dropping
// any pending wrap.
void TerminalModel::resize(int columns, int rows) {
  columns_ = columns;
  rows_ = rows;
  shape(main_);
  shape(alternate_);
  top_ = 1;
  bottom_ = rows;
  column = std::min(column, columns);
  row = std::min(row, rows);
  pending_wrap_ = false;
}

// Trailing blanks are cut; an all-blank row gives npos + 1 = 0, so an empty string.
std::string TerminalModel::row_text(int r) const {
  std::string out;
  for (int c = 1; c <= columns_; ++c)
    out += glyph(c, r);
  return out.substr(0, out.find_last_not_of(' ') + 1);
}

std::string TerminalModel::glyph(int c, int r) const {
  return to_utf8(at(c, r).ch);
}

std::string TerminalModel::screen_text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r)
    out += row_text(r) + "\n";
  return out;
}

// Each byte is handled according to the state left by the previous one, so sequences split across
// feed calls still parse.
void TerminalModel::feed(std::string_view bytes) {
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    switch (state_) {
      // One byte after ESC decides it: D is a line feed, 7 saves and 8 restores the cursor;
      // whatever it is, the parser returns to text.
      case State::kEscape:
        state_ = State::kText;
        if (b == '[') {
          state_ = State::kSequence;
          sequence_.clear();
        } else if (b == 'D') {
          line_feed();
        } else if (b == '7') {
          saved_column_ = column;
          saved_row_ = row;
        } else if (b == '8') {
          column = saved_column_;
          row = saved_row_;
        } else {
          unknown.push_back(std::string("ESC ") + static_cast<char>(b));
        }
        continue;
      // Parameter bytes collect until a final byte in 0x40–0x7E ends the sequence.
      case State::kSequence:
        if (b >= 0x40 && b <= 0x7E) {
          state_ = State::kText;
          control_sequence(sequence_, static_cast<char>(b));
        } else {
          sequence_ += static_cast<char>(b);
        }
        continue;
      case State::kText:
        break;
    }
    // A continuation byte adds six bits; any other byte drops the partial character and is handled
    // afresh.
    if (continuation_ > 0 && (b & 0xC0) == 0x80) {
      code_point_ = (code_point_ << 6) | (b & 0x3F);
      if (--continuation_ == 0) print(code_point_);
      continue;
    }
    continuation_ = 0;
    // With pc_set this comes first, so no byte from 0x80 ever starts a UTF-8 sequence.
    if (pc_set && b >= 0x80) {
      print(pc_upper_code_point(b));
    } else if (b == 0x1B) {
      state_ = State::kEscape;
    } else if (b == '\r') {
      column = 1;
      pending_wrap_ = false;
    } else if (b == '\n') {
      line_feed();
    } else if (b == '\b') {
      if (column > 1) --column;
      pending_wrap_ = false;
    } else if (b >= 0xF0) {
      code_point_ = b & 0x07;
      continuation_ = 3;
    } else if (b >= 0xE0) {
      code_point_ = b & 0x0F;
      continuation_ = 2;
    } else if (b >= 0xC0) {
      code_point_ = b & 0x1F;
      continuation_ = 1;
    } else if (b >= 0x20 && b < 0x7F) {
      print(b);
    } else if (b != 7) {
      unknown.push_back("control " + std::to_string(b));
    }
  }
}

// On an 80-column screen, writing column 80 sets pending_wrap_ (when auto_wrap holds) and the
// cursor stays; the next print goes to column 1 of the next line and counts a wrap.
void TerminalModel::print(char32_t c) {
  if (pending_wrap_) {
    pending_wrap_ = false;
    column = 1;
    line_feed();
    ++wraps;
  }
  screen().rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
      Cell{c, fg_, bg_};
  if (column < columns_) {
    ++column;
  } else {
    pending_wrap_ = auto_wrap;
  }
}

// At the region's bottom the region scrolls; below it the cursor moves down until the last row
// without scrolling.
void TerminalModel::line_feed() {
  pending_wrap_ = false;
  if (row == bottom_) {
    scroll_up();
  } else if (row < rows_) {
    ++row;
  }
}

// Rows top_ to bottom_ turn up by one, and the new bottom row is blanked in colour 7 on the
// current background.
void TerminalModel::scroll_up() {
  auto& lines = screen().rows;
  std::rotate(lines.begin() + top_ - 1, lines.begin() + top_, lines.begin() + bottom_);
  lines[static_cast<std::size_t>(bottom_ - 1)].assign(static_cast<std::size_t>(columns_),
                                                      Cell{U' ', 7, bg_});
}

// Inclusive range: the first row starts at from_column and the last ends at to_column, rows
// between are cleared whole.
void TerminalModel::erase(int from_row, int from_column, int to_row, int to_column) {
  for (int r = from_row; r <= to_row; ++r) {
    const int first = r == from_row ? from_column : 1;
    const int last = r == to_row ? to_column : columns_;
    for (int c = first; c <= last; ++c)
      screen().rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] =
          Cell{U' ', 7, bg_};
  }
}

// fg_ keeps the colour in its low three bits, bright as 8 and blink as 16; 30–37 keep those two
// bits. "1;31" from reset: 7 → 15 → (15 & 24) | 4 = 12.
void TerminalModel::colours(const std::vector<int>& parameters) {
  // ANSI colour numbers to PC ones (red and blue change places).
  static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  for (int p : parameters) {
    if (p == 0) {
      fg_ = 7;
      bg_ = 0;
    } else if (p == 1) {
      fg_ |= 8;
    } else if (p == 22) {
      fg_ &= ~8;
    } else if (p == 5) {
      fg_ |= 16;
    } else if (p == 25) {
      fg_ &= ~16;
    } else if (p >= 30 && p <= 37) {
      fg_ = (fg_ & 24) | kPc[p - 30];
    } else if (p >= 40 && p <= 47) {
      bg_ = kPc[p - 40];
    } else {
      unknown.push_back("colour " + std::to_string(p));
    }
  }
}

// n is the first parameter but at least 1, the count most moves use; any sequence cancels a
// pending wrap.
void TerminalModel::control_sequence(std::string_view body, char final) {
  const bool is_private = !body.empty() && body.front() == '?';
  const std::vector<int> p = parameters(is_private ? body.substr(1) : body);
  const int n = std::max(p[0], 1);
  pending_wrap_ = false;
  if (is_private && (final == 'h' || final == 'l')) {
    const bool on = final == 'h';
    for (int mode : p) {
      if (mode == 7) {
        auto_wrap = on;
      } else if (mode == 25) {
        cursor_visible = on;
      } else if (mode == 1049 && on != alternate) {
        if (on) {
          saved_column_ = column;
          saved_row_ = row;
          alternate = true;
          erase(1, 1, rows_, columns_);
        } else {
          alternate = false;
          column = saved_column_;
          row = saved_row_;
        }
      } else {
        unknown.push_back("mode " + std::to_string(mode));
      }
    }
    return;
  }
  switch (final) {
    case 'H':
    case 'f':
      // Missing or zero values count as 1 and both are clamped: "5;90H" on 80×25 goes to row 5,
      // column 80.
      row = std::clamp(std::max(p[0], 1), 1, rows_);
      column = std::clamp(p.size() > 1 ? std::max(p[1], 1) : 1, 1, columns_);
      return;
    case 'A':
      // Moving up stops at the region's top when the cursor is at or below it, otherwise at row 1;
      // moving down mirrors this with bottom_.
      row = std::max(row - n, row >= top_ ? top_ : 1);
      return;
    case 'B':
      row = std::min(row + n, row <= bottom_ ? bottom_ : rows_);
      return;
    case 'C':
      column = std::min(column + n, columns_);
      return;
    case 'D':
      column = std::max(column - n, 1);
      return;
    case 'G':
      column = std::clamp(n, 1, columns_);
      return;
    case 'd':
      row = std::clamp(n, 1, rows_);
      return;
    // 0 erases from the cursor to the end, 1 from the start to the cursor, 2 everything; K does
    // the same within the row.
    case 'J':
      if (p[0] == 0) erase(row, column, rows_, columns_);
      if (p[0] == 1) erase(1, 1, row, column);
      if (p[0] == 2) erase(1, 1, rows_, columns_);
      return;
    case 'K':
      if (p[0] == 0) erase(row, column, row, columns_);
      if (p[0] == 1) erase(row, 1, row, column);
      if (p[0] == 2) erase(row, 1, row, columns_);
      return;
    // A region whose top is not above its bottom falls back to the whole screen; either way the
    // cursor goes home.
    case 'r':
      top_ = std::clamp(std::max(p[0], 1), 1, rows_);
      bottom_ = p.size() > 1 && p[1] > 0 ? std::clamp(p[1], 1, rows_) : rows_;
      if (top_ >= bottom_) {
        top_ = 1;
        bottom_ = rows_;
      }
      row = column = 1;
      return;
    case 'm':
      colours(p);
      return;
    // Only 6 is answered, as ESC [ row ; column R; any other parameter falls through to unknown.
    case 'n':
      if (p[0] == 6 && answers_position)
        replies += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "R";
      if (p[0] == 6) return;
      break;
    default:
      break;
  }
  unknown.push_back(std::string(body) + final);
}

}  // namespace mox::testing
