// The courtyard inside the gate: the market, the inner castle, the
// graveyard and the fire pit lie around it.
#pragma once

#include "screens/visit.h"

namespace mox {

// Never returns: every way out of the castle ends the visit.
[[noreturn]] void visit_courtyard(Visit& visit);

}  // namespace mox
