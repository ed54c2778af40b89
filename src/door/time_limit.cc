#include "door/time_limit.h"

#include "base/numbers.h"

namespace mox {

Elapsed elapsed_time(TimeOfDay start, TimeOfDay now) {
  int hour = now.hour;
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

}  // namespace mox
