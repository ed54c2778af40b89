#include "castle/castle.h"
#include "castle/location.h"
#include "data/end_visit.h"

namespace mox {

void visit_courtyard(Visit& visit) {
  run_place(visit, {"courtyard", "Courtyard", "FIPRS?", 'R'},
            {
                {'I', visit_inner_castle},
                {'P', visit_market},
            });
  // Leaving the courtyard leaves the castle.
  end_visit(visit);
}

}  // namespace mox
