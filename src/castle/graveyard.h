// The graveyard south of the courtyard, the old temple beyond it and the
// temple's candles. They change only the caller's record in memory; a death
// in the temple, or by a candle, is posted to the news and ends the visit.
#pragma once

#include "screens/visit.h"

namespace mox {

// Looking around the graves for a thief's chest; returns on R.
void visit_graveyard(Visit& visit);

// Prayer, blood and a candle; returns on R unless a death ends the visit.
void visit_temple(Visit& visit);

// One candle of eight colours. Only for the visit that began the caller's new
// day, once in it (the temple checks). Returns after the candle has burned,
// unless the red candle kills.
void visit_candles(Visit& visit);

// Every death in the temple: no hit points, a tenth of the experience gone,
// dead for the day, "`7" + name + `news_tail` in the news, and the visit ends.
// The lines telling the caller come before.
[[noreturn]] void die_in_temple(Visit& visit, const char* news_tail);

}  // namespace mox
