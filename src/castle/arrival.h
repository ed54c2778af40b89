// Arrival at the castle: what happens between loading the caller's records and
// the gate. A dead character is sent back, a pending contract is carried out,
// and otherwise the caller may meet the road ledger, sees an intro screen, is
// detained if suspected of murder, and enters the gate (or the courtyard).
#pragma once

#include "screens/visit.h"

namespace mox {

// Never returns: every arrival ends in the end of the visit.
[[noreturn]] void arrive(Visit& visit);

// A murder suspect is taken to the Donjon and questioned; one of seven outcomes.
void detention(Visit& visit);

}  // namespace mox
