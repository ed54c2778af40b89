// The places of the castle of Gravenholt, each a free function named after
// the place. The gate and the courtyard never return: every way out of the
// castle ends the visit.
#pragma once

#include "screens/visit.h"

namespace mox {

[[noreturn]] void visit_gate(Visit& visit);
void talk_with_guard(Visit& visit);
[[noreturn]] void visit_courtyard(Visit& visit);
void visit_market(Visit& visit);
void visit_tavern(Visit& visit);
void visit_inner_castle(Visit& visit);

// On the way to the castle: the caller rewrites one of Ruffles' sayings.
void road_ledger_event(Visit& visit);

}  // namespace mox
