// The orderly end of a visit: the caller's two records are written back, the
// host learns how many minutes are left, and the visit unwinds to main
// (VisitEnded). Only a dropped line ends a visit without this.
#pragma once

#include "data/visit.h"

namespace mox {

[[noreturn]] void end_visit(Visit& visit);

// For a visit that never had a character (the caller's name is not in the
// player file): no record is written, only the caller's time goes back.
[[noreturn]] void end_visit_without_records(Visit& visit);

}  // namespace mox
