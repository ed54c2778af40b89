// Finding another player by a whole name or a part of one, as the Royal
// Assassin asks for his victim: each partial match in file order is offered
// with "Do you mean ...?" until the caller takes one (Y), passes it (N) or
// gives up (Enter).
#pragma once

#include <string_view>

#include "data/player_record.h"
#include "screens/visit.h"

namespace mox {

struct SearchResult {
  PlayerRecord record;
  bool usable = false;  // a player was chosen who is not busy in the game
};

SearchResult search_player(Visit& visit, std::string_view search);

}  // namespace mox
