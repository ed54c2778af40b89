// A word with the gate guard, who may let the caller in.
#pragma once

#include "screens/visit.h"

namespace mox {

void talk_with_guard(Visit& visit);

}  // namespace mox
