// The stats screen, shown by V at every prompt.
#pragma once

#include "screens/visit.h"

namespace mox {

void show_stats(Visit& visit);

}  // namespace mox
