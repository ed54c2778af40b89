// The royal court, reached by a petition from the inner castle: the King
// proclaims a dragon-slayer a Hero of the Realm (once per new dragon kills),
// and once a day the caller may try to catch the eye of the royal sibling of
// the other sex, Prince Fire or Princess Snow.
#pragma once

#include "screens/visit.h"

namespace mox {

// Returns to the inner castle when the caller leaves the court (key B).
void visit_court(Visit& visit);

}  // namespace mox
