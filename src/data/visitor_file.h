// mox.pd: the module's own record of every player who has visited, 777 bytes
// each, in the order of their first visits. Other nodes write into it too
// (a contract placed on this player by the Royal Assassin), so every read and
// write of it happens under its lock, mox.pX, and records are written whole
// in place. Each function takes the path of mox.pd (any case of its name is
// found) and the clock its lock waits by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "data/visitor_record.h"
#include "platform/clock.h"

namespace mox {

inline constexpr std::string_view kVisitorFileName = "mox.pd";

struct LoadedVisitor {
  enum class Arrival { kFirstVisit, kNewDay, kSameDay };

  VisitorRecord record;
  uint64_t offset = 0;  // where it stands in mox.pd
  Arrival arrival = Arrival::kSameDay;
};

// Finds the caller's record by exact name or creates it, dated today and
// written at once. A record last dated another day comes back as stored: the
// new day is the caller's to start (start_new_day).
LoadedVisitor load_visitor_record(const std::string& path, const Text& name, Clock& clock);

// A new day: the day's flags are cleared, the date set and the treasury earns
// its interest.
void start_new_day(VisitorRecord& record, Date today);

// Writes the caller's record back in place: at `offset` if it still holds the
// caller, wherever the name is otherwise, at the end if it vanished. The
// contract stays as stored: contracts are placed (store_contract) and taken
// (take_contract) in the file alone, so one placed during the visit is kept
// whatever its text.
void save_visitor_record(const std::string& path, const VisitorRecord& record,
                         std::optional<uint64_t> offset, Clock& clock);

// Takes the contract out of the record of `name` (exact name) and answers
// it; empty when the record holds none or is not there.
Text take_contract(const std::string& path, const Text& name, Clock& clock);

// Whether mox.pd holds a record for `name` (case of a-z ignored): only a
// player who has been to the castle can have a contract waiting there.
bool visitor_exists(const std::string& path, std::string_view name, Clock& clock);

// Places a contract in the record of `name` (case of a-z ignored), replacing
// any contract it held; every other field stays as stored. A visit of that
// player running at this moment keeps it when it saves.
// Throws "read past end" when mox.pd holds no such record.
void store_contract(const std::string& path, std::string_view name, const Text& message,
                    Clock& clock);

// 7 per cent, truncated toward zero; the sum stays within 32 bits.
int32_t treasury_with_interest(int32_t treasury);

}  // namespace mox
