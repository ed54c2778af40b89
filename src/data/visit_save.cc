/*
 * Gathers every change a visit's save makes to player.dat and mox.pd into one list of record edits
 * and hands them to PairedFiles in a single write call. Each edit carries the bytes found before
 * and the bytes to put, and a record that already matches gets no edit.
 */
#include "data/visit_save.h"

#include <vector>

#include "data/paired_files.h"
#include "data/player_file.h"
#include "data/visitor_file.h"

namespace mox {

void save_visit_records(const std::string& player_file, const std::string& visitor_file,
                        const PlayerRecord& player, const VisitorRecord& visitor,
                        std::optional<uint64_t> visitor_offset, Clock& clock) {
  PairedFiles files(player_file, visitor_file, clock);
  std::vector<RecordEdit> edits;
  const std::vector<uint8_t> player_bytes = edit_bytes(player.encode());
  for (const StoredPlayer& stored : stored_players_named(files.players(), player.name)) {
    std::vector<uint8_t> before = edit_bytes(stored.record.encode());
    // A record already equal to the visit's copy needs no edit; every other record of the name,
    // duplicates included, is overwritten whole.
    if (before == player_bytes) continue;
    edits.push_back(
        {SharedFile::kPlayers, RecordPart::kWhole, stored.offset, std::move(before), player_bytes});
  }
  auto stored = visitor_at(files.visitors(), visitor_offset, visitor.name);
  // The remembered offset is tried first; when that record no longer holds the name, the file is
  // searched by exact name.
  if (!stored) stored = find_visitor(files.visitors(), visitor.name);
  if (stored) {
    std::vector<uint8_t> before = edit_bytes(stored->record.encode());
    const std::vector<uint8_t> after = edit_bytes(visitor.encode());
    edits.push_back({SharedFile::kVisitors, RecordPart::kAllButContract, stored->offset,
                     std::move(before), after});
  } else {
    // Written anew rather than losing the visit.
    edits.push_back({SharedFile::kVisitors,
                     RecordPart::kWhole,
                     files.visitors().size(),
                     {},
                     edit_bytes(visitor.encode())});
  }
  // Nothing reaches either file before this call; until then the edits exist only in the list.
  files.write(edits);
}

}  // namespace mox
