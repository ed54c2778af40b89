// Time as the game sees it: the time of day, today's date, a monotonic clock
// for waits and lock ageing, and a pause. Abstract so tests can set the time.
#pragma once

#include <cstdint>

namespace mox {

struct TimeOfDay {
  int hour = 0;
  int minute = 0;
  int second = 0;
};

struct Date {
  int year = 1970;
  int month = 1;
  int day = 1;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual TimeOfDay time_of_day() = 0;
  virtual Date today() = 0;
  // Milliseconds on a clock that never jumps, for lock ageing and time-outs.
  virtual int64_t monotonic_ms() = 0;
  virtual void sleep_ms(int ms) = 0;
};

class SystemClock : public Clock {
 public:
  TimeOfDay time_of_day() override;
  Date today() override;
  int64_t monotonic_ms() override;
  void sleep_ms(int ms) override;
};

}  // namespace mox
