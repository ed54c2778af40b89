// The sysop's status bar on the console's last row, which the caller never
// sees: the caller's name, the module's title with the node, and the minutes
// left. It only draws; the time check (door/time_check) decides when the
// time is up.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "door/console_screen.h"
#include "door/door_output.h"
#include "door/door_settings.h"
#include "door/time_limit.h"

namespace mox {

// The status bar's row (its cells as they look, a blank always a space) fitted
// to a console `width` columns wide: a row whose fields fit is kept as it is;
// otherwise the fields close up, first to one blank between them and none
// before the first, then to none beside a sign either. The row keeps its
// colour to the end.
std::vector<Cell> fit_status_bar(std::vector<Cell> cells, int width);

class StatusBar {
 public:
  StatusBar(ConsoleScreen& screen, DoorOutput& output, const CallerTime& time);

  // Takes the names, node and colours.
  void start(const DoorSettings& settings);

  // Draws the bar, with the minutes left while any are.
  void draw();
  // The bar as the time runs out: without minutes, and the caller's empty
  // line written while the bar's row is still in the console's window, so
  // the whole console scrolls by one, bar and all.
  void draw_at_time_up();
  // The sysop's keys (`line`, in PC characters) in place of the bar, until
  // it is next drawn.
  void show_help_line(std::string_view line);

 private:
  // The console as it was before the bar was drawn.
  struct Saved {
    int column, row, fg, bg;
  };
  Saved begin_row();
  void end_row(const Saved& saved);
  void draw_name_and_title();

  ConsoleScreen& screen_;
  DoorOutput& output_;
  const CallerTime& time_;
  Text name_part1_;
  Text name_part2_;
  uint8_t node_ = 1;
  int fg_ = 7;
  int bg_ = 1;
};

}  // namespace mox
