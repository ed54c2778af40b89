#include "castle/bank.h"
#include "castle/castle.h"
#include "castle/location.h"

namespace mox {

void visit_market(Visit& visit) {
  run_place(visit, {"marketr", "Market", "AERTWY?", 'R'},
            {
                {'T', visit_tavern},
                {'Y', visit_bank},
            });
}

}  // namespace mox
