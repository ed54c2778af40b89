// The time limit, checked at every menu key and while a key wait sleeps:
// once the caller's minutes are used up the caller gets an empty line, the
// bar is drawn without minutes and the visit is over (time up).
#pragma once

#include "door/status_bar.h"
#include "door/time_limit.h"
#include "door/visit_over.h"

namespace mox {

class TimeCheck {
 public:
  TimeCheck(const CallerTime& time, StatusBar& bar, VisitOver& visit_over)
      : time_(time), bar_(bar), visit_over_(visit_over) {}

  // At a menu key: the bar is drawn afresh, or the visit ends.
  void at_menu_key() {
    if (!ends_visit()) bar_.draw();
  }
  // True when the time is up, the caller told and the visit over.
  bool ends_visit() {
    if (!time_.used_up()) return false;
    bar_.draw_at_time_up();
    visit_over_.set(EndReason::kTimeUp);
    return true;
  }

 private:
  const CallerTime& time_;
  StatusBar& bar_;
  VisitOver& visit_over_;
};

}  // namespace mox
