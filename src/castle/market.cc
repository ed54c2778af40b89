#include "castle/castle.h"
#include "castle/location.h"
#include "castle/shops.h"

namespace mox {

void visit_market(Visit& visit) {
  run_place(visit, {"marketr", "Market", "AERTWY?", 'R'},
            {
                {'A', visit_armour_shop},
                {'T', visit_tavern},
                {'W', visit_weapons_shop},
            });
}

}  // namespace mox
