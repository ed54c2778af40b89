// The graveyard south of the courtyard. It changes only the caller's record
// in memory.
#pragma once

#include "screens/visit.h"

namespace mox {

// Looking around the graves for a thief's chest; returns on R.
void visit_graveyard(Visit& visit);

}  // namespace mox
