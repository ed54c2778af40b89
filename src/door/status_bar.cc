#include "door/status_bar.h"
#include "base/version.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "door/time_limit.h"

namespace mox {

namespace {

constexpr int kRow = SysopScreen::kStatusRow;
constexpr int kTimeColumn = 74;

// Letters and digits; anything else (a dash, a box line) is a sign.
bool is_sign(uint8_t ch) {
  return ch != ' ' && (ch >= 128 ? ch >= 0xB0 && ch <= 0xDF : std::isalnum(ch) == 0);
}

int used_length(const std::vector<Cell>& cells) {
  auto n = static_cast<int>(cells.size());
  while (n > 0 && cells[static_cast<std::size_t>(n - 1)].ch == ' ')
    --n;
  return n;
}

}  // namespace

std::vector<Cell> fit_status_bar(std::vector<Cell> cells, int width) {
  if (used_length(cells) <= width) return cells;
  const Cell end = cells.back();
  std::vector<Cell> closed;
  for (const Cell& cell : cells) {
    if (cell.ch == ' ' && (closed.empty() || closed.back().ch == ' ')) continue;
    closed.push_back(cell);
  }
  if (used_length(closed) > width) {
    std::vector<Cell> tighter;
    for (std::size_t i = 0; i < closed.size(); ++i) {
      const bool beside_sign = (!tighter.empty() && is_sign(tighter.back().ch)) ||
                               (i + 1 < closed.size() && is_sign(closed[i + 1].ch));
      if (closed[i].ch == ' ' && beside_sign) continue;
      tighter.push_back(closed[i]);
    }
    closed = std::move(tighter);
  }
  closed.resize(std::max(closed.size(), static_cast<std::size_t>(width)), end);
  return closed;
}

StatusBar::StatusBar(SysopScreen& screen, Clock& clock, DoorOutput& output, VisitOver& visit_over)
    : screen_(screen), clock_(clock), output_(output), visit_over_(visit_over) {}

void StatusBar::start(const DoorSettings& settings) {
  name_part1_ = settings.name_part1;
  name_part2_ = settings.name_part2;
  node_ = settings.node;
  fg_ = settings.status_fg;
  bg_ = settings.status_bg;
  time_left_ = settings.time_left;
  time_adjust_ = 0;
  start_time_ = clock_.time_of_day();
}

int16_t StatusBar::minutes_left() {
  return mox::minutes_left(time_left_, time_adjust_,
                           elapsed_time(start_time_, clock_.time_of_day()));
}

void StatusBar::adjust_minutes(int minutes) {
  time_adjust_ = static_cast<int16_t>(time_adjust_ + minutes);
}

StatusBar::Saved StatusBar::begin_row() {
  ScreenModel& model = screen_.model();
  const Saved saved{model.column(), model.screen_row(), output_.local_fg(), output_.local_bg()};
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
  model.set_window(1, SysopScreen::kWindowBottom);
  model.place_cursor(saved.column, saved.row);
  model.cursor_visible = true;
  screen_.show();
}

void StatusBar::refresh() {
  ScreenModel& model = screen_.model();
  const Saved saved = begin_row();
  const std::string title = title_and_version() + " - Node " + std::to_string(node_);
  const int title_column = 40 - static_cast<int>(title.size() / 2);
  // A long name is cut, keeping one blank before the title.
  std::string name = (name_part1_ + " " + name_part2_).str();
  name.resize(std::min(name.size(), static_cast<std::size_t>(title_column - 2)));
  model.put(name);
  model.move_to(title_column, kRow);
  model.put(title);
  if (minutes_left() < kMinMinutes) {
    model.cursor_visible = true;
    // The window still takes in this row: the whole console scrolls by one.
    output_.write_line("");
    visit_over_.set(EndReason::kTimeUp);
  } else {
    const Elapsed used = elapsed_time(start_time_, clock_.time_of_day());
    const int minutes = time_left_ - 1 + time_adjust_ - (used.hours * 60 + used.minutes);
    const int seconds = 60 - used.seconds;
    model.move_to(kTimeColumn, kRow);
    model.clear_to_end_of_line();
    model.move_to(kTimeColumn, kRow);
    model.put(std::to_string(minutes) + ":" + (seconds < 10 ? "0" : "") + std::to_string(seconds));
  }
  end_row(saved);
}

void StatusBar::show_help_line(std::string_view line) {
  const Saved saved = begin_row();
  screen_.model().put(std::string(line));
  end_row(saved);
}

}  // namespace mox
