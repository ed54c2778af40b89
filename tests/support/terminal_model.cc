#include "support/terminal_model.h"

#include <algorithm>
#include <cstdlib>

namespace mox::testing {

namespace {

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

TerminalModel::TerminalModel(int columns, int rows)
    : columns_(columns), rows_(rows), bottom_(rows) {
  shape(main_);
  shape(alternate_);
}

void TerminalModel::shape(Screen& s) const {
  s.rows.resize(static_cast<std::size_t>(rows_));
  for (auto& line : s.rows)
    line.resize(static_cast<std::size_t>(columns_), U' ');
}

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

std::string TerminalModel::row_text(int r) const {
  std::u32string line = screen().rows[static_cast<std::size_t>(r - 1)];
  while (!line.empty() && line.back() == U' ')
    line.pop_back();
  std::string out;
  for (char32_t c : line)
    out += to_utf8(c);
  return out;
}

std::string TerminalModel::screen_text() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r)
    out += row_text(r) + "\n";
  return out;
}

void TerminalModel::feed(std::string_view bytes) {
  for (char byte : bytes) {
    const auto b = static_cast<unsigned char>(byte);
    switch (state_) {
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
    if (continuation_ > 0 && (b & 0xC0) == 0x80) {
      code_point_ = (code_point_ << 6) | (b & 0x3F);
      if (--continuation_ == 0) print(code_point_);
      continue;
    }
    continuation_ = 0;
    if (b == 0x1B) {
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

void TerminalModel::print(char32_t c) {
  if (pending_wrap_) {
    pending_wrap_ = false;
    column = 1;
    line_feed();
    ++wraps;
  }
  screen().rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] = c;
  if (column < columns_) {
    ++column;
  } else {
    pending_wrap_ = auto_wrap;
  }
}

void TerminalModel::line_feed() {
  pending_wrap_ = false;
  if (row == bottom_) {
    scroll_up();
  } else if (row < rows_) {
    ++row;
  }
}

void TerminalModel::scroll_up() {
  auto& lines = screen().rows;
  std::rotate(lines.begin() + top_ - 1, lines.begin() + top_, lines.begin() + bottom_);
  lines[static_cast<std::size_t>(bottom_ - 1)].assign(static_cast<std::size_t>(columns_), U' ');
}

void TerminalModel::erase(int from_row, int from_column, int to_row, int to_column) {
  for (int r = from_row; r <= to_row; ++r) {
    const int first = r == from_row ? from_column : 1;
    const int last = r == to_row ? to_column : columns_;
    for (int c = first; c <= last; ++c)
      screen().rows[static_cast<std::size_t>(r - 1)][static_cast<std::size_t>(c - 1)] = U' ';
  }
}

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
      row = std::clamp(std::max(p[0], 1), 1, rows_);
      column = std::clamp(p.size() > 1 ? std::max(p[1], 1) : 1, 1, columns_);
      return;
    case 'A':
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
      return;  // colours are not shown here
    default:
      unknown.push_back(std::string(body) + final);
  }
}

}  // namespace mox::testing
