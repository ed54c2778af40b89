// Inside the castle: a petition for an audience at court, the shadows where
// the Royal Assassin waits, and the royal treasury.
#pragma once

#include "screens/visit.h"

namespace mox {

void visit_inner_castle(Visit& visit);

}  // namespace mox
