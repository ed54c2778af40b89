// The castle tavern and its people, each reached from the tavern's menu: the
// barkeep, the barmaid Sismilia, One-eye with his dice and the balladeer.
// They change only the caller's record in memory; One-eye alone can kill and
// so post news and end the visit.
#pragma once

#include "screens/visit.h"

namespace mox {

// The tavern's menu; returns on R, to the market.
void visit_tavern(Visit& visit);

// Talk, tips for a hint, drinks for the house; returns on M or a refused tip.
void visit_barkeep(Visit& visit);

// Mead and bread from Sismilia; returns when the caller thanks her.
void visit_barmaid(Visit& visit);

// Games of dice against One-eye until the caller wagers 0 or stops; a caller
// who cannot pay a lost wager is beaten and may die, which ends the visit.
void play_dice(Visit& visit);

// One song a day, shared with the host game's bard; returns on W.
void visit_balladeer(Visit& visit);

}  // namespace mox
