// The gate guard fight. A caller who insults the guard at the gate has to
// fight him, and the guard is a doppelganger: he takes on the caller's own
// life, strength and defence as the fight begins. Victory opens the castle
// (and may make the caller a murder suspect), defeat kills the character for
// the day, and running away ends the visit.
#pragma once

#include "screens/visit.h"

namespace mox {

// Never returns: every outcome ends in the courtyard or ends the visit.
[[noreturn]] void fight_gate_guard(Visit& visit);

}  // namespace mox
