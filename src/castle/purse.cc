/*
 * Writes the shared message for a payment the caller cannot afford.
 */
#include "castle/purse.h"

namespace mox {

void not_enough_money(Visit& visit) {
  visit.io.write_line("You don't have that much money...");
  visit.io.more_pause();
}

}  // namespace mox
