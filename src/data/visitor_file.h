// mox.pd: the module's own record of every player who has visited, 777 bytes
// each, in the order of their first visits. Other nodes write into it too
// (a contract placed on this player by the Royal Assassin), so every read and
// write of it happens under its lock, mox.pX, and records are written whole
// in place.
#pragma once

#include <cstdint>

#include "data/visit.h"

namespace mox {

inline constexpr std::string_view kVisitorFileName = "mox.pd";

// Finds the caller's record by exact name or creates it; on the first visit of
// a new day runs the daily roll-over. Sets road_event_due and day_rolled_over.
void load_visitor(Visit& visit);

// A new day: the day's flags are cleared and the treasury earns its interest.
void daily_rollover(Visit& visit);

// Writes the caller's record back in place. A contract another node placed on
// the caller during the visit is kept.
void save_visitor(Visit& visit);

// Whether mox.pd holds a record for `name` (case of a-z ignored): only a
// player who has been to the castle can have a contract waiting there.
bool visitor_exists(Visit& visit, std::string_view name);

// Places a contract in the record of `name` (case of a-z ignored), replacing
// any contract it held; every other field stays as stored. A visit of that
// player running at this moment keeps it when it saves (see save_visitor).
// Throws "read past end" when mox.pd holds no such record.
void store_contract(Visit& visit, std::string_view name, const Text& message);

// 7 per cent, truncated toward zero; the sum stays within 32 bits.
int32_t treasury_with_interest(int32_t treasury);

}  // namespace mox
