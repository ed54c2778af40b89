// The fire pit in the courtyard: callers read the last thoughts left there
// (mox.fir, data/thought_file.h) and add their own, signed. One exact
// phrase earns a small gift.
#pragma once

#include "screens/visit.h"

namespace mox {

// Returns to the courtyard on R.
void visit_fire_pit(Visit& visit);

}  // namespace mox
