// The orderly end of a visit, whatever ended it (the visit unwinds here as
// VisitEnded with its reason): the caller's two records are written back and
// the host learns how many minutes are left, none for the dead. A caller
// without a character gets only his time back. A dropped line ends a visit
// without this.
#pragma once

#include "base/ending.h"
#include "screens/visit.h"

namespace mox {

void end_visit(Visit& visit, EndReason reason);

}  // namespace mox
