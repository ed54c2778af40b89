// The royal treasury, in the inner castle: a second place to keep gold, the
// module's own balance in the caller's module record, which earns interest
// every new day of visiting. A guard takes deposits and pays out; asking him
// for a negative amount earns his sword.
#pragma once

#include "screens/visit.h"

namespace mox {

// Returns to the inner castle when the caller leaves or is run out by the guard.
void visit_treasury(Visit& visit);

}  // namespace mox
