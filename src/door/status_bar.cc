/*
 * Draws the sysop's status bar on the console's status row and fits that row to narrower
 * terminals. Each drawing method brackets its writing with begin_row and end_row. begin_row saves
 * the cursor and colours, shrinks the screen model's window to the bar's row and clears that row
 * in the bar's colours. end_row restores the saved cursor and colours, reopens the window down to
 * kWindowBottom and shows the screen. start should run first so the names, node and colours are
 * set.
 */
#include "door/status_bar.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "base/version.h"

namespace mox {

namespace {

constexpr int kRow = ConsoleScreen::kStatusRow;
constexpr int kTimeColumn = 74;

// Letters and digits; anything else (a dash, a box line) is a sign.
bool is_sign(uint8_t ch) {
  // Characters from 128 up count as signs only within 0xB0-0xDF; below 128, any non-space that is
  // not a letter or digit does.
  return ch != ' ' && (ch >= 128 ? ch >= 0xB0 && ch <= 0xDF : std::isalnum(ch) == 0);
}

// The row's length without its trailing blanks, 0 for an all-blank row.
int used_length(const std::vector<Cell>& cells) {
  auto n = static_cast<int>(cells.size());
  while (n > 0 && cells[static_cast<std::size_t>(n - 1)].ch == ' ')
    --n;
  return n;
}

}  // namespace

std::vector<Cell> fit_status_bar(std::vector<Cell> cells, int width) {
  if (used_length(cells) <= width) return cells;
  // Taken before any blank is dropped, so the padding below repeats the row's last cell and its
  // colours; cells is non-empty here whenever width is not negative, since its used length exceeds
  // width.
  const Cell end = cells.back();
  std::vector<Cell> closed;
  for (const Cell& cell : cells) {
    if (cell.ch == ' ' && (closed.empty() || closed.back().ch == ' ')) continue;
    closed.push_back(cell);
  }
  if (used_length(closed) > width) {
    std::vector<Cell> tighter;
    // Example: "A  -  B" closes to "A - B" (5 cells); at width 3 the blanks beside the dash go,
    // giving "A-B".
    for (std::size_t i = 0; i < closed.size(); ++i) {
      const bool beside_sign = (!tighter.empty() && is_sign(tighter.back().ch)) ||
                               (i + 1 < closed.size() && is_sign(closed[i + 1].ch));
      if (closed[i].ch == ' ' && beside_sign) continue;
      tighter.push_back(closed[i]);
    }
    closed = std::move(tighter);
  }
  // Pads with the end cell up to width; a row still longer than width keeps its length.
  closed.resize(std::max(closed.size(), static_cast<std::size_t>(width)), end);
  return closed;
}

StatusBar::StatusBar(ConsoleScreen& screen, DoorOutput& output, const CallerTime& time)
    : screen_(screen), output_(output), time_(time) {}

void StatusBar::start(const DoorSettings& settings) {
  name_part1_ = settings.name_part1;
  name_part2_ = settings.name_part2;
  node_ = settings.node;
  fg_ = settings.status_fg;
  bg_ = settings.status_bg;
}

StatusBar::Saved StatusBar::begin_row() {
  ScreenModel& model = screen_.model();
  const Saved saved{model.column(), model.screen_row(), output_.console_fg(), output_.console_bg()};
  model.cursor_visible = false;
  model.set_window(1, kRow);
  model.set_foreground(fg_);
  model.set_background(bg_);
  model.move_to(1, kRow);
  model.clear_to_end_of_line();
  return saved;
}

void StatusBar::end_row(const Saved& saved) {
  ScreenModel& model = screen_.model();
  model.set_foreground(saved.fg);
  model.set_background(saved.bg);
  model.set_window(1, ConsoleScreen::kWindowBottom);
  model.place_cursor(saved.column, saved.row);
  model.cursor_visible = true;
  screen_.show();
}

void StatusBar::draw_name_and_title() {
  ScreenModel& model = screen_.model();
  const std::string title = title_and_version() + " - Node " + std::to_string(node_);
  // Centres the title on column 40: a 20-character title starts at column 30, so the name is cut
  // to 28 characters.
  const int title_column = 40 - static_cast<int>(title.size() / 2);
  // A long name is cut, keeping one blank before the title.
  std::string name = (name_part1_ + " " + name_part2_).str();
  name.resize(std::min(name.size(), static_cast<std::size_t>(title_column - 2)));
  model.put(name);
  model.move_to(title_column, kRow);
  model.put(title);
}

void StatusBar::draw() {
  ScreenModel& model = screen_.model();
  const Saved saved = begin_row();
  draw_name_and_title();
  if (!time_.used_up()) {
    // Clearing from column 74 again removes any part of a long title that reached there before the
    // minutes are written.
    model.move_to(kTimeColumn, kRow);
    model.clear_to_end_of_line();
    model.move_to(kTimeColumn, kRow);
    model.put(time_.shown());
  }
  end_row(saved);
}

void StatusBar::draw_at_time_up() {
  const Saved saved = begin_row();
  draw_name_and_title();
  screen_.model().cursor_visible = true;
  output_.write_line("");
  end_row(saved);
}

void StatusBar::show_help_line(std::string_view line) {
  const Saved saved = begin_row();
  screen_.model().put(std::string(line));
  end_row(saved);
}

}  // namespace mox
