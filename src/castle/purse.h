// Gold on hand is a 32-bit signed field. A payment that carried it past the
// largest value would wrap it negative, so whoever pays the caller asks first.
#pragma once

#include <cstdint>
#include <limits>

#include "base/numbers.h"
#include "screens/visit.h"

namespace mox {

constexpr bool purse_can_take(int32_t gold, int64_t amount) {
  return int64_t{gold} + amount <= std::numeric_limits<int32_t>::max();
}

// Moves gold between two 32-bit balances (purse, bank, treasury). Only what
// the receiving balance can hold moves; the rest stays where it was, so an
// overflow never makes gold vanish.
constexpr void move_gold(int32_t& from, int32_t& to, int32_t amount) {
  const int32_t held = saturate32(int64_t{to} + amount);
  from -= held - to;
  to = held;
}

// At the bank and the treasury a typed amount of 1 stands for the whole balance.
inline constexpr int32_t kWholeBalance = 1;

// Moves a typed amount between two balances; false, moving nothing, when the
// amount is more than `from` holds.
constexpr bool move_typed_amount(int32_t& from, int32_t& to, int32_t amount) {
  if (amount == kWholeBalance) {
    amount = from;
  } else if (amount > from) {
    return false;
  }
  move_gold(from, to, amount);
  return true;
}

// "You don't have that much money...", shared by the shops and services.
void not_enough_money(Visit& visit);

}  // namespace mox
