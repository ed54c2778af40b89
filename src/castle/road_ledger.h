// On the road to the castle, now and then: the caller rewrites one of the
// ten sayings on Ruffles' sign (mox.she, data/sayings_file.h).
#pragma once

#include "screens/visit.h"

namespace mox {

void road_ledger_event(Visit& visit);

}  // namespace mox
