// The limits a board may set on a caller's key wait (MOX_IDLE): a caller who
// presses no key for the idle limit is told so and the visit ends, saved, as
// at time up. With an idle limit set, a wait also ends at once when the
// caller's time runs out or the sysop ejects the caller; without one, both
// wait for the caller's next key as they always have.
//
// Once a limit has ended a wait the visit is closing: a "<MORE>" pause passes
// at once (any key would do, and the deed it stands in can finish), every
// other wait ends the visit where it stands.
#pragma once

#include <cstdint>
#include <optional>

#include "door/door_output.h"
#include "door/time_check.h"
#include "door/visit_over.h"
#include "platform/clock.h"

namespace mox {

class WaitLimits {
 public:
  // Longer limits are taken as this many minutes: a day.
  static constexpr int kLongestIdleMinutes = 24 * 60;

  WaitLimits(Clock& clock, DoorOutput& output, TimeCheck& time_check, VisitOver& visit_over);

  // 0 for none.
  void set_idle_minutes(int minutes);
  int idle_minutes() const { return idle_minutes_; }

  // A key wait starts, or a key came: the idle time counts from here.
  void restart_idle() { idle_since_ms_ = clock_.monotonic_ms(); }
  // Looked at while a key wait sleeps (at least once a second): true when
  // the wait is to end because the visit is closing, the caller having been
  // told why.
  bool closing();

 private:
  Clock& clock_;
  DoorOutput& output_;
  TimeCheck& time_check_;
  VisitOver& visit_over_;
  int idle_minutes_ = 0;
  int64_t idle_since_ms_ = 0;
};

// MOX_IDLE as the sysop wrote it: whole minutes, 0 (or unset) for no limit;
// nothing for a value that is not a number of minutes.
std::optional<int> parse_idle_minutes(const char* value);

}  // namespace mox
