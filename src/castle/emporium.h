// Roscoe's Emporium in the market: Roscoe buys and sells magic use points,
// the day's uses of the second skill class, at prices that move with the
// visit's price mood.
#pragma once

#include <cstdint>

#include "screens/visit.h"

namespace mox {

void visit_emporium(Visit& visit);

// Prices of one point for a price mood of -99 to 100.
constexpr int32_t emporium_buy_price(int16_t price_mood) {
  return 10000 + 100 * price_mood;
}
constexpr int32_t emporium_sell_price(int16_t price_mood) {
  return 6000 + 40 * price_mood;
}

// How many points the caller may buy: what the gold pays for, but never so
// many that the points would pass 127, the most the signed byte holds.
constexpr int32_t points_affordable(int32_t gold, int32_t price, int8_t points) {
  const int32_t most = gold / price;
  return points + most > 127 ? 127 - points : most;
}

}  // namespace mox
