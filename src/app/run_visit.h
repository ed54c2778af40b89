// One visit, from the caller's name handed over by the door to the end of the
// visit. Never returns normally: it unwinds with VisitEnded (the visit
// written back), CarrierLost (nothing saved) or a RuntimeError.
#pragma once

#include "screens/visit.h"

namespace mox {

// `visit` carries the node, the host and module directories and the door;
// `caller_name` is the player name from the drop file.
[[noreturn]] void run_visit(Visit& visit, const Text& caller_name);

}  // namespace mox
