// Ye Olde Bank, in the castle market: a teller moves gold between the
// caller's purse and account. Asking her for a negative amount earns a
// beating with her stick; a thief (who knows the unlisted key 2) may try to
// rob the bank, and ends in jail if the job fails.
#pragma once

#include "screens/visit.h"

namespace mox {

// Returns to the market when the caller leaves, is beaten out by the teller
// or gets away with a robbery; a failed robbery ends the visit instead.
void visit_bank(Visit& visit);

}  // namespace mox
