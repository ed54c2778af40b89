// The host's player file: a plain sequence of 236-byte PlayerRecords shared by
// the host game and every node. Each operation takes the file's lock
// (player.daX), reads or writes whole records, and lets the lock go before it
// returns; no lock is ever held while waiting for a caller's key.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/player_record.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace mox {

// The first record whose name matches `name` (case of a-z ignored).
std::optional<PlayerRecord> find_player(const std::string& player_file, std::string_view name,
                                        Clock& clock);

// The players whose names hold `search` (a-z case ignored), in file order,
// read under the lock and handed back after it is let go.
struct NameMatches {
  std::vector<PlayerRecord> players;
  // The file's last record was cut short; where, for fail_if_cut_short.
  std::string cut_short_in;
};
NameMatches players_named_like(const std::string& player_file, std::string_view search,
                               Clock& clock);

// A last record cut short fails the way reading past the end of the file
// does; a search reports it only once none of the matches was taken.
void fail_if_cut_short(const NameMatches& matches);

// The 0-based record number of the first record named `name`; -1 if none.
int32_t player_index(const std::string& player_file, std::string_view name, Clock& clock);

// Writes `record` over every stored record with its name, in place and whole.
// A name in no record changes nothing.
void rewrite_player(const std::string& player_file, const PlayerRecord& record, Clock& clock);

// Changes another player's record as it stands now: every stored record named
// `name` is read again under the lock, given to `change` and written back
// whole, in place. A copy taken earlier (while the caller was deciding) may
// be stale by then: the host or another node may have changed the record.
// Returns the first record as written; nothing when no record has the name.
std::optional<PlayerRecord> update_player(const std::string& player_file, std::string_view name,
                                          Clock& clock,
                                          const std::function<void(PlayerRecord&)>& change);

// Reads the first record of each name under one hold of the lock and hands
// them to `change` together (nothing for a name no record has); the records it
// changes are written back whole, in place, before the lock goes. A deed done
// to one player and the price another pays for it reach the file together.
// The names must differ.
void update_players_together(
    const std::string& player_file, Clock& clock, const std::vector<std::string_view>& names,
    const std::function<void(std::vector<std::optional<PlayerRecord>>&)>& change);

// Every record named `name` (case of a-z ignored) in the player file, open
// and locked by the caller, with where it stands.
struct StoredPlayer {
  uint64_t offset = 0;
  PlayerRecord record;
};
std::vector<StoredPlayer> stored_players_named(const RecordFile& file, std::string_view name);

}  // namespace mox
