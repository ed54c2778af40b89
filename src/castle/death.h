// What every death in the castle shares: the character is dead for the rest
// of the day and loses a tenth of its experience (the tenth truncated toward
// zero). Each place writes its own lines and news before the visit ends.
#pragma once

#include "data/player_record.h"

namespace mox {

inline void lose_tenth_of_experience(PlayerRecord& player) {
  player.experience -= player.experience / 10;
}

inline void die_for_the_day(PlayerRecord& player) {
  lose_tenth_of_experience(player);
  player.dead = PlayerRecord::kDead;
}

}  // namespace mox
