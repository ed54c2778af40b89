/*
 * Runs the market's menu, from which each shop, the emporium, the tavern and the bank is reached.
 */
#include "castle/market.h"

#include "castle/bank.h"
#include "castle/emporium.h"
#include "castle/place.h"
#include "castle/shops.h"
#include "castle/tavern.h"

namespace mox {

void visit_market(Visit& visit) {
  run_place(visit, {"marketr", "Market"},
            {
                {'A', visit_armour_shop},
                {'E', visit_emporium},
                {'T', visit_tavern},
                {'W', visit_weapons_shop},
                {'Y', visit_bank},
                {'R', leave},
            });
}

}  // namespace mox
