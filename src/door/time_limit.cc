/*
 * Turns clock readings into the time a visit has used and the minutes it has left, and formats
 * them for the status bar. CallerTime::start records the grant and the start time. Every later
 * query reads the clock afresh through used(), so start must come first.
 */
#include "door/time_limit.h"

#include "base/numbers.h"

namespace mox {

Elapsed elapsed_time(TimeOfDay start, TimeOfDay now) {
  int hour = now.hour;
  // An earlier hour means the clock passed midnight: from 23:50:00 to 00:10:00 the hour 0 becomes
  // 24, so d is 87000 - 85800 = 1200 seconds.
  if (hour < start.hour) hour += 24;
  int32_t d = (hour * 3600 + now.minute * 60 + now.second) -
              (start.hour * 3600 + start.minute * 60 + start.second);
  Elapsed e;
  e.hours = d >= 3600 ? d / 3600 : 0;
  d -= (d / 3600) * 3600;
  e.minutes = d >= 60 ? d / 60 : 0;
  d -= (d / 60) * 60;
  e.seconds = d;
  return e;
}

int16_t minutes_left(int16_t time_left, int16_t time_adjust, Elapsed used) {
  return wrap16(int64_t{time_left} - (used.hours * 60 + used.minutes) + time_adjust);
}

std::string time_shown(int16_t minutes_left, Elapsed used) {
  const int seconds = 60 - used.seconds;
  return std::to_string(minutes_left - 1) + ":" + (seconds < 10 ? "0" : "") +
         std::to_string(seconds);
}

void CallerTime::start(int16_t minutes_granted) {
  granted_ = minutes_granted;
  adjustment_ = 0;
  start_time_ = clock_.time_of_day();
}

Elapsed CallerTime::used() const {
  return elapsed_time(start_time_, clock_.time_of_day());
}

int16_t CallerTime::minutes_left() const {
  return mox::minutes_left(granted_, adjustment_, used());
}

std::string CallerTime::shown() const {
  // One reading of the clock for both figures.
  const Elapsed now_used = used();
  return time_shown(mox::minutes_left(granted_, adjustment_, now_used), now_used);
}

void CallerTime::adjust(int minutes) {
  adjustment_ = static_cast<int16_t>(adjustment_ + minutes);
}

}  // namespace mox
