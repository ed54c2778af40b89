// The Royal Assassin, found by a search of the shadows in the inner castle.
// He sells four services against another player, named by a whole or a
// partial name: an insult (1 charm and a line in the news), a contract on
// the victim's life (carried out at the victim's next arrival), a change of
// sex and a disfigurement (5 charm). Prices rise with the victim's level and
// move with the visit's price mood.
//
// The victim's record is changed as it stands in the player file when the
// service is done, not as it stood when the caller named the victim. A
// caller who names himself gets what he paid for: the change is made to his
// own record of the visit too, which is the one the end of the visit saves.
//
// Prices are worked out in 64 bits: a victim whose level would push a price
// past the largest 32-bit amount costs more than any purse can hold, never a
// wrapped-round price.
#pragma once

#include "screens/visit.h"

namespace mox {

// Returns to the inner castle when the caller leaves (keys K and N).
void visit_shadows(Visit& visit);

}  // namespace mox
