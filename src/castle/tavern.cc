#include "castle/castle.h"
#include "castle/location.h"

namespace mox {

void visit_tavern(Visit& visit) {
  run_place(visit, {"Tavern", "Tavern", "DHLRT?", 'R'}, {});
}

}  // namespace mox
