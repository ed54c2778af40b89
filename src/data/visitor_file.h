// mox.pd: the module's own record of every player who has visited, 777 bytes
// each, in the order of their first visits. Other nodes write into it too
// (a contract placed on this player by the Royal Assassin), so every read and
// write of it happens under its lock, mox.pX, and records are written whole
// in place. What changes mox.pd together with player.dat (a visit's save,
// contracts) is in data/visit_save.h and data/contracts.h. Each function takes the path of mox.pd
// (any case of its name is found) and the clock its lock waits by.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/text.h"
#include "data/visitor_record.h"
#include "platform/clock.h"
#include "platform/files.h"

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

// Whether mox.pd holds a record for `name` (case of a-z ignored): only a
// player who has been to the castle can have a contract waiting there.
bool visitor_exists(const std::string& path, std::string_view name, Clock& clock);

// Finding a record in mox.pd, open and locked by the caller. A last
// record cut short fails as a read past the end of the file.
struct StoredVisitor {
  uint64_t offset = 0;
  VisitorRecord record;
};
// By exact name: the caller's own record, named as the host spells it.
std::optional<StoredVisitor> find_visitor(const RecordFile& file, const Text& name);
// By a name from the host's player file, whose case of a-z may differ.
std::optional<StoredVisitor> find_visitor_like(const RecordFile& file, std::string_view name);
// The record at `offset` if it still holds `name`: mox.pd only grows, but a
// sysop may have replaced it meanwhile.
std::optional<StoredVisitor> visitor_at(const RecordFile& file, std::optional<uint64_t> offset,
                                        const Text& name);

// 7 per cent, truncated toward zero; the sum stays within 32 bits.
int32_t treasury_with_interest(int32_t treasury);

}  // namespace mox
