// The market's weapons shop and armour shop. Both sell the fifteen goods of
// their list (castle/goods.h) to a caller who carries none, and buy back the
// one carried for half of today's price.
#pragma once

#include "screens/visit.h"

namespace mox {

void visit_weapons_shop(Visit& visit);
void visit_armour_shop(Visit& visit);

}  // namespace mox
