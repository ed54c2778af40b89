// Shows the console's 80x25 screen model on a real terminal of any size,
// drawn with ANSI sequences. Each call to `frame` returns only what changed
// since the last one (cursor moves as short as the terminal allows, a scroll
// or a clear as one sequence, colours only when they change), so a whole
// update goes out in one write. The PC character set is shown through UTF-8.
//
// How the screen fits the terminal: rows 1-24 are the visit, row 25 the
// status bar. A terminal of fewer than 25 rows shows the status bar on its
// last row and, above it, the part of the visit's window with the cursor and
// the newest lines; one of fewer than 80 columns cuts the rows at its right
// edge (auto-wrap is off while the view draws); a larger one shows the screen
// in its top-left corner and leaves the rest blank. A terminal is drawn on in
// its alternate screen, and `finish` gives back the screen and every mode as
// they were.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "door/screen_model.h"
#include "platform/console.h"

namespace mox {

class TerminalView {
 public:
  // The bytes that take over the terminal (`terminal` is its size), or, for
  // a console that is no terminal, an 80x25 screen of its own.
  std::string start(std::optional<TerminalSize> terminal);
  // The terminal has a new size: the next frame redraws it whole.
  void resize(TerminalSize size);
  // The bytes that bring the terminal from the last frame to `screen`.
  std::string frame(const ScreenModel& screen);
  // The bytes that leave the terminal as it was before `start`.
  std::string finish();

 private:
  int visit_rows() const { return height_ - 1; }
  Cell& shown(int column, int row) {
    return shown_[static_cast<std::size_t>((row - 1) * width_ + column - 1)];
  }
  const Cell& target(int column, int row) const {
    return target_[static_cast<std::size_t>((row - 1) * width_ + column - 1)];
  }
  void lay_out();
  void choose_top(const ScreenModel& screen);
  void take_target(const ScreenModel& screen);
  void redraw(std::string& out);
  void scroll(std::string& out);
  void clear_top(std::string& out);
  void draw_row(int row, std::string& out);
  void move(int column, int row, std::string& out);
  void put(int column, int row, std::string& out);
  void pen(const Cell& cell, std::string& out);
  void erase_to_end(int column, int row, uint8_t bg, std::string& out);

  bool alternate_ = false;   // a terminal, drawn on in its alternate screen
  TerminalSize size_{};      // the terminal's size
  int width_ = 80;           // columns of the screen shown
  int height_ = 25;          // rows of the screen shown, the status bar last
  int top_ = 1;              // the visit's row shown on the terminal's first
  bool redraw_ = true;       // the terminal's content is unknown
  std::vector<Cell> shown_;  // what the terminal shows, as look-alike cells
  std::vector<Cell> target_;
  // Terminal rows whose target was taken again this frame: only they can
  // differ from what is shown.
  std::vector<bool> dirty_;
  // The screen's count of writes to each of its rows when last taken.
  const ScreenModel* taken_from_ = nullptr;
  std::array<uint32_t, ScreenModel::kRows> taken_changes_{};
  int taken_top_ = 0;
  uint32_t taken_scrolls_ = 0;
  bool scrolled_ = false;  // the screen's window scrolled since the last frame
  Cell pen_{};
  int cursor_column_ = 0;  // 0: unknown
  int cursor_row_ = 0;
  bool cursor_shown_ = true;
};

}  // namespace mox
