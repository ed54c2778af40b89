// The old temple beyond the graveyard: prayer, blood and, on the first visit
// of a day, a candle. It changes only the caller's record in memory; a death
// here is posted to the news and ends the visit.
#pragma once

#include "screens/visit.h"

namespace mox {

// Returns on R unless a death ends the visit.
void visit_temple(Visit& visit);

// Every death in the temple: no hit points, a tenth of the experience gone,
// dead for the day, "`7" + name + `news_tail` in the news, and the visit ends.
// The lines telling the caller come before.
[[noreturn]] void die_in_temple(Visit& visit, const char* news_tail);

}  // namespace mox
