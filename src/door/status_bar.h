// The sysop's status bar on the console's last row, which the caller never
// sees: the caller's name, the module's title with the node, and the minutes
// left. It keeps the caller's time (the minutes the host granted, the
// sysop's adjustment and the clock time the visit began), and redrawing it
// is where the time limit is checked.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/text.h"
#include "door/door_output.h"
#include "door/door_settings.h"
#include "door/sysop_screen.h"
#include "door/visit_over.h"
#include "platform/clock.h"

namespace mox {

// The status bar's row (its cells as they look, a blank always a space) fitted
// to a console `width` columns wide: a row whose fields fit is kept as it is;
// otherwise the fields close up, first to one blank between them and none
// before the first, then to none beside a sign either. The row keeps its
// colour to the end.
std::vector<Cell> fit_status_bar(std::vector<Cell> cells, int width);

class StatusBar {
 public:
  // The time is up when fewer minutes than this are left.
  static constexpr int16_t kMinMinutes = 1;

  StatusBar(SysopScreen& screen, Clock& clock, DoorOutput& output, VisitOver& visit_over);

  // Takes the names, node, colours and minutes, and starts the visit's time now.
  void start(const DoorSettings& settings);

  // Redraws the bar and checks the time limit: when the time is used up the
  // caller gets an empty line and the visit is over.
  void refresh();
  // The sysop's keys (`line`, in PC characters) in place of the bar, until
  // it is next redrawn.
  void show_help_line(std::string_view line);

  int16_t minutes_left();
  // The sysop's F7 and F8; shown at the next redraw.
  void adjust_minutes(int minutes);
  int16_t time_adjust() const { return time_adjust_; }

 private:
  // The console as it was before the bar was drawn.
  struct Saved {
    int column, row, fg, bg;
  };
  Saved begin_row();
  void end_row(const Saved& saved);

  SysopScreen& screen_;
  Clock& clock_;
  DoorOutput& output_;
  VisitOver& visit_over_;
  Text name_part1_;
  Text name_part2_;
  uint8_t node_ = 1;
  int fg_ = 7;
  int bg_ = 1;
  int16_t time_left_ = 0;
  int16_t time_adjust_ = 0;
  TimeOfDay start_time_;
};

}  // namespace mox
