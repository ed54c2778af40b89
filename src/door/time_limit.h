// The caller's time: how long the visit has run and how many minutes are left
// of what the host granted, with the sysop's adjustments.
#pragma once

#include <cstdint>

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

}  // namespace mox
