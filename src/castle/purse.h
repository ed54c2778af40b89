// Gold on hand is a 32-bit signed field. A payment that carried it past the
// largest value would wrap it negative, so whoever pays the caller asks first.
#pragma once

#include <cstdint>
#include <limits>

namespace mox {

constexpr bool purse_can_take(int32_t gold, int64_t amount) {
  return int64_t{gold} + amount <= std::numeric_limits<int32_t>::max();
}

}  // namespace mox
