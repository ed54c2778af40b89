// The Royal Assassin's contracts, each a change to mox.pd and player.dat
// together (data/paired_files.h): a contract is stored with its price taken,
// or neither; carried out with its victim dead, or neither.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/text.h"
#include "data/player_record.h"
#include "platform/clock.h"

namespace mox {

// Places `message` as the contract in the mox.pd record of `victim` (case of
// a-z ignored), replacing any it held, and takes `price` from the stored
// purse of every player.dat record of `buyer`. A visit of the victim running
// at this moment keeps the contract when it saves. Throws "read past end",
// with nothing written, when mox.pd holds no record of the victim.
void buy_contract(const std::string& player_file, const std::string& visitor_file,
                  std::string_view buyer, int64_t price, std::string_view victim,
                  const Text& message, Clock& clock);

// Takes the contract out of the caller's own mox.pd record (exact name) and
// writes `dead` (the caller's record as the contract leaves it) over the
// caller's player.dat records, together, and answers the contract. Empty,
// with nothing written, when the record holds none or is not there.
Text carry_out_contract_on(const std::string& player_file, const std::string& visitor_file,
                           const PlayerRecord& dead, Clock& clock);

}  // namespace mox
