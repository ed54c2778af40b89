#include "door/console_ansi.h"

#include <array>

#include "base/text.h"

namespace mox {

namespace {

constexpr uint8_t kTab = 9;
constexpr uint8_t kFormFeed = 12;  // clears the window
constexpr uint8_t kCarriageReturn = 13;
constexpr uint8_t kEsc = 27;
// Ctrl-N closes a sequence as ANSI music does. The console plays nothing: what
// was collected is shown as text, on a line of its own.
constexpr char kMusicEnd = 14;

// The characters that end a sequence; any other is collected into it.
constexpr std::string_view kFinals = "ABCDHJKfkmsu\x0e";

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

}  // namespace

int pc_colour_of_ansi(int ansi_index) {
  static constexpr std::array<int, 8> kPc{0, 4, 2, 6, 1, 5, 3, 7};
  return kPc[static_cast<std::size_t>(ansi_index & 7)];
}

void ConsoleAnsi::reset() {
  in_escape_ = false;
  just_saw_esc_ = false;
  seq_.clear();
  bold_ = false;
  blink_ = false;
}

void ConsoleAnsi::write(std::string_view text) {
  for (char c : text) {
    const auto byte = static_cast<uint8_t>(c);
    if (byte == kFormFeed) {
      screen_.clear_window();
    } else if (byte == kTab) {
      do {
        screen_.put(' ');
      } while (screen_.column() % 8 != 0);
    } else if (byte == kEsc) {
      in_escape_ = true;
      just_saw_esc_ = true;
    } else if (in_escape_) {
      if (just_saw_esc_ && c != '[') {
        // Not a sequence after all: the ESC shows as its glyph, the character goes.
        bold_ = blink_ = false;
        in_escape_ = false;
        seq_.clear();
        screen_.put(kEsc);
        continue;
      }
      just_saw_esc_ = false;
      if (seq_.size() < Text::kMaxLength) seq_ += c;
      if (byte == kCarriageReturn) {
        in_escape_ = false;  // the sequence is kept and the next one appended to it
      } else if (kFinals.find(c) != std::string_view::npos) {
        in_escape_ = false;
        execute();
        seq_.clear();
      }
    } else {
      screen_.put(byte);
    }
  }
}

int ConsoleAnsi::number_at(std::size_t pos, std::size_t* digits) const {
  if (digits) *digits = 0;
  if (pos < 1 || pos > seq_.size() || !is_digit(seq_[pos - 1])) return -1;
  int n = seq_[pos - 1] - '0';
  std::size_t count = 1;
  if (pos < seq_.size() && is_digit(seq_[pos])) {
    n = n * 10 + (seq_[pos] - '0');
    count = 2;
  }
  if (digits) *digits = count;
  return n;
}

void ConsoleAnsi::execute() {
  const char final = seq_.back();
  auto count_or_one = [&] {
    const int n = number_at(2);
    return n < 0 ? 1 : n;
  };
  switch (final) {
    case 'K':
    case 'k':
      screen_.clear_to_end_of_line();
      break;
    case 's':
      saved_x_ = screen_.column();
      saved_y_ = screen_.row();
      break;
    case 'u':
      screen_.move_to(saved_x_, saved_y_);
      break;
    case 'C': {
      const int n = count_or_one();
      if (screen_.column() + n <= ScreenModel::kColumns)
        screen_.move_to(screen_.column() + n, screen_.row());
      break;
    }
    case 'D': {
      const int n = count_or_one();
      if (screen_.column() - n >= 1) screen_.move_to(screen_.column() - n, screen_.row());
      break;
    }
    case 'A': {
      const int n = count_or_one();
      if (screen_.row() - n >= 1) screen_.move_to(screen_.column(), screen_.row() - n);
      break;
    }
    case 'B': {
      const int n = count_or_one();
      if (screen_.row() + n <= ScreenModel::kRows)
        screen_.move_to(screen_.column(), screen_.row() + n);
      break;
    }
    case 'H':
    case 'f': {
      std::size_t row_digits = 0;
      const int row = number_at(2, &row_digits);
      const std::size_t column_at = row_digits == 0 ? 3 : row_digits + 3;
      const int column = number_at(column_at);
      screen_.move_to(column < 0 ? 1 : column, row < 0 ? 1 : row);
      break;
    }
    case 'm':
    case 'J':  // read as colours too: its 2 clears the window
      apply_colours();
      break;
    case kMusicEnd:
      screen_.put(seq_);
      screen_.put("\r\n");
      break;
    default:
      break;
  }
}

int ConsoleAnsi::pc_foreground() const {
  return pc_colour_of_ansi(last_fg_) + (bold_ ? 8 : 0) + (blink_ ? 16 : 0);
}

void ConsoleAnsi::apply(int n) {
  if (n == 0) {
    seen_.attribute = seen_.reset = true;
    bold_ = blink_ = false;
  } else if (n == 1) {
    bold_ = true;
  } else if (n == 2) {
    screen_.clear_window();
    seen_.attribute = true;
  } else if (n == 5) {
    blink_ = true;
    seen_.attribute = true;
  } else if (n >= 30 && n <= 37) {
    seen_.attribute = seen_.foreground = true;
    last_fg_ = n - 30;
    screen_.set_foreground(pc_foreground());
  } else if (n >= 40 && n <= 47) {
    seen_.attribute = seen_.background = true;
    screen_.set_background(pc_colour_of_ansi(n - 40));
  }
}

void ConsoleAnsi::apply_colours() {
  const std::size_t final_pos = seq_.size();
  for (std::size_t pos = 2; pos < final_pos;) {
    std::size_t digits = 0;
    const int n = number_at(pos, &digits);
    if (n < 0) {
      ++pos;
      continue;
    }
    apply(n);
    pos += 2;  // past a one-digit number and the separator after it, or past two digits
  }
  // A reset leaves grey on black, but keeps a colour the same sequence gave
  // and shows bold and blink set after it.
  if (seen_.reset) {
    if (!seen_.foreground && !seen_.background) {
      screen_.set_foreground(7);
      screen_.set_background(0);
      last_fg_ = 7;
    } else if (seen_.background && !seen_.foreground) {
      screen_.set_foreground(7);
      last_fg_ = 7;
    }
    if (!seen_.foreground) {
      if (bold_ && blink_) {
        screen_.set_foreground(pc_colour_of_ansi(last_fg_) + 8 + 16);
      } else if (bold_) {
        screen_.set_foreground(pc_colour_of_ansi(last_fg_) + 8);
      } else if (blink_) {
        screen_.set_foreground(pc_colour_of_ansi(last_fg_) + 16);
      }
    }
    if (seen_.foreground && !seen_.background) screen_.set_background(0);
  }
  // A sequence with none of them (bold alone, or no number at all) brightens
  // the colour.
  if (!seen_.attribute) screen_.set_foreground(pc_colour_of_ansi(last_fg_) + 8);
  if (!seen_.foreground) {
    if (bold_) {
      screen_.set_foreground(pc_colour_of_ansi(last_fg_) + 8 + (blink_ ? 16 : 0));
    } else if (blink_) {
      screen_.set_foreground(pc_colour_of_ansi(last_fg_) + 16);
    }
  }
  seen_ = {};
}

}  // namespace mox
