// A visit's save: the caller's record in player.dat (the purse, the bank,
// everything the visit changed) and in mox.pd (the treasury, the day's
// flags) written as one change, so that gold moved between the purse and the
// treasury is never made or lost by a crash between the two writes.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "data/player_record.h"
#include "data/visitor_record.h"
#include "platform/clock.h"

namespace mox {

// Writes `player` over every record of its name in player.dat, and `visitor`
// over the caller's record in mox.pd: at `visitor_offset` if it still holds
// the caller, wherever the name is otherwise, and at the end if it vanished
// (mox.pd replaced during the visit). The stored contract stays as stored:
// contracts are placed and taken in the file alone, so one placed during
// the visit is kept whatever the visit's copy holds.
void save_visit_records(const std::string& player_file, const std::string& visitor_file,
                        const PlayerRecord& player, const VisitorRecord& visitor,
                        std::optional<uint64_t> visitor_offset, Clock& clock);

}  // namespace mox
