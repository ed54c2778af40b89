#include "castle/bank.h"
#include "castle/castle.h"
#include "castle/emporium.h"
#include "castle/location.h"
#include "castle/shops.h"

namespace mox {

void visit_market(Visit& visit) {
  run_place(visit, {"marketr", "Market", "AERTWY?", 'R'},
            {
                {'A', visit_armour_shop},
                {'E', visit_emporium},
                {'T', visit_tavern},
                {'W', visit_weapons_shop},
                {'Y', visit_bank},
            });
}

}  // namespace mox
