// The castle gate, where every visit starts and, by its R, ends: hail the
// guard, fight him, or turn back.
#pragma once

#include "screens/visit.h"

namespace mox {

// Never returns: every way out of the castle ends the visit.
[[noreturn]] void visit_gate(Visit& visit);

}  // namespace mox
