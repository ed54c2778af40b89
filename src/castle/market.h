// The market: the weapon and armour shops, the emporium, the bank and the
// tavern.
#pragma once

#include "screens/visit.h"

namespace mox {

void visit_market(Visit& visit);

}  // namespace mox
