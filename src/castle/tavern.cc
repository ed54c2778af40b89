/*
 * Runs the tavern's menu, leading to dice with One-eye, the barmaid, the balladeer and the
 * barkeep.
 */
#include "castle/tavern.h"
#include "castle/place.h"

namespace mox {

void visit_tavern(Visit& visit) {
  run_place(visit, {"Tavern", "Tavern"},
            {
                {'D', play_dice},
                {'H', visit_barmaid},
                {'L', visit_balladeer},
                {'T', visit_barkeep},
                {'R', leave},
            });
}

}  // namespace mox
