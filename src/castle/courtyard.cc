/*
 * Runs the courtyard's menu, whose keys lead to the fire pit, the inner castle, the market and the
 * graveyard. Once the menu returns on R, the visit ends as left rather than returning.
 */
#include "castle/courtyard.h"

#include "base/ending.h"
#include "castle/fire_pit.h"
#include "castle/graveyard.h"
#include "castle/inner_castle.h"
#include "castle/market.h"
#include "castle/place.h"

namespace mox {

void visit_courtyard(Visit& visit) {
  run_place(visit, {"courtyard", "Courtyard"},
            {
                {'F', visit_fire_pit},
                {'I', visit_inner_castle},
                {'P', visit_market},
                {'S', visit_graveyard},
                {'R', leave},
            });
  // Leaving the courtyard leaves the castle.
  throw VisitEnded{EndReason::kLeft};
}

}  // namespace mox
