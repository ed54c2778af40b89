// The caller's time: how long the visit has run and how many minutes are left
// of what the host granted, with the sysop's adjustments.
#pragma once

#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace mox {

struct Elapsed {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
};

// Time since `start`, by the clock alone; a visit may run past midnight once.
Elapsed elapsed_time(TimeOfDay start, TimeOfDay now);

// Minutes granted, less the whole minutes used, plus the sysop's adjustment,
// in the 16 bits the host's drop file carries.
int16_t minutes_left(int16_t time_left, int16_t time_adjust, Elapsed used);

// The time the status bar shows: the minutes left less the one running, and
// the seconds to go of it ("29:60" in the visit's first second).
std::string time_shown(int16_t minutes_left, Elapsed used);

// One visit's time: the minutes the host granted, the sysop's adjustment
// and the clock time the visit began.
class CallerTime {
 public:
  // The time is up when fewer minutes than this are left.
  static constexpr int16_t kMinMinutes = 1;

  explicit CallerTime(Clock& clock) : clock_(clock) {}

  // The visit's time starts now.
  void start(int16_t minutes_granted);
  int16_t minutes_left() const;
  bool used_up() const { return minutes_left() < kMinMinutes; }
  std::string shown() const;
  // The sysop's F7 and F8.
  void adjust(int minutes);

 private:
  Elapsed used() const;

  Clock& clock_;
  int16_t granted_ = 0;
  int16_t adjustment_ = 0;
  TimeOfDay start_time_;
};

}  // namespace mox
