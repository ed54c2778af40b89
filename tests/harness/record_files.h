// Characters and visitors as a board's record files hold them: a character
// made for a test board, and player.dat and mox.pd read or written whole.
#pragma once

#include <string>
#include <vector>

#include "data/player_record.h"
#include "data/visitor_record.h"

namespace mox::testing {

// A character whose unused bytes carry a pattern, so a round trip shows any
// byte the program should not have touched: hit points 20 of 25, level 3,
// 1,000 gold and 5,000 in the bank, 8 gems, alive, male, out of the game.
PlayerRecord make_player(const std::string& name);

// Whole records only; a short tail is left out.
std::vector<PlayerRecord> read_players(const std::string& path);
void write_players(const std::string& path, const std::vector<PlayerRecord>& players);
std::vector<VisitorRecord> read_visitors(const std::string& path);
void write_visitors(const std::string& path, const std::vector<VisitorRecord>& visitors);

}  // namespace mox::testing
