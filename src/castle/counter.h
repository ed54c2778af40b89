// A counter where the caller moves gold between the purse and another
// balance: the bank's teller and the treasury's guard. Both show the two
// balances, ask for an amount (1 for all), punish a negative one, turn down
// more than the source holds and thank the caller for the rest; what each
// says and does is the counter's own.
#pragma once

#include <cstdint>

#include "castle/place.h"

namespace mox {

struct Counter {
  // The second balance under the purse: its label, padded to the purse's.
  const char* balance_label;
  int32_t& (*balance)(Visit&);
  // Deposit or withdrawal: the balances the amount leaves and reaches.
  int32_t& (*from)(Visit&);
  int32_t& (*to)(Visit&);
  // The question under the balances, up to the empty line before the amount.
  void (*ask)(Visit&);
  const char* too_much;    // the words, quoted, when the amount is more than the source holds
  void (*punish)(Visit&);  // a negative amount; the caller then leaves
  void (*thank)(Visit&);
};

int32_t& purse(Visit& visit);

// The amount asked for and acted on; the caller leaves after a punishment.
Next serve_counter(Visit& visit, const Counter& counter);

}  // namespace mox
