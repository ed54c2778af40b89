// The temple's candles, one of eight colours.
#pragma once

#include "screens/visit.h"

namespace mox {

// Only for the visit that began the caller's new day, once in it (the temple
// checks). Returns after the candle has burned, unless the red candle kills.
void visit_candles(Visit& visit);

}  // namespace mox
