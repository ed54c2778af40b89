/*
 * Builds the record edits for placing and for carrying out a contract and hands them to
 * PairedFiles::write in one call, so both files change under one note. Player records are replaced
 * whole, while the mox.pd record changes only in its contract part, so its other bytes written
 * meanwhile are kept.
 */
#include "data/contracts.h"

#include <vector>

#include "base/ending.h"
#include "base/numbers.h"
#include "data/paired_files.h"
#include "data/player_file.h"
#include "data/visitor_file.h"

namespace mox {

namespace {

RecordEdit contract_edit(const StoredVisitor& stored, const Text& contract) {
  VisitorRecord after = stored.record;
  // Only the message differs in the copy, and the kContract part limits the edit to those bytes
  // when it is applied.
  after.assassin_message = contract;
  return {SharedFile::kVisitors, RecordPart::kContract, stored.offset,
          edit_bytes(stored.record.encode()), edit_bytes(after.encode())};
}

RecordEdit player_edit(const StoredPlayer& stored, const PlayerRecord& after) {
  return {SharedFile::kPlayers, RecordPart::kWhole, stored.offset,
          edit_bytes(stored.record.encode()), edit_bytes(after.encode())};
}

}  // namespace

void buy_contract(const std::string& player_file, const std::string& visitor_file,
                  std::string_view buyer, int64_t price, std::string_view victim,
                  const Text& message, Clock& clock) {
  PairedFiles files(player_file, visitor_file, clock);
  const auto target = find_visitor_like(files.visitors(), victim);
  if (!target) {
    throw RuntimeError(error_code::kReadPastEnd, "read " + files.visitors().path() +
                                                     " (no record of " + std::string(victim) + ")");
  }
  std::vector<RecordEdit> edits;
  for (const StoredPlayer& stored : stored_players_named(files.players(), buyer)) {
    PlayerRecord paid = stored.record;
    paid.gold = saturate32(int64_t{paid.gold} - price);
    // No edit is made for a record whose gold does not move, for example at a price of 0 or when
    // saturate32 leaves the purse where it was.
    if (paid.gold != stored.record.gold) edits.push_back(player_edit(stored, paid));
  }
  edits.push_back(contract_edit(*target, message));
  files.write(edits);
}

Text carry_out_contract_on(const std::string& player_file, const std::string& visitor_file,
                           const PlayerRecord& dead, Clock& clock) {
  PairedFiles files(player_file, visitor_file, clock);
  const auto own = find_visitor(files.visitors(), dead.name);
  if (!own || own->record.assassin_message.empty()) {
    files.close();
    return Text();
  }
  std::vector<RecordEdit> edits;
  for (const StoredPlayer& stored : stored_players_named(files.players(), dead.name))
    edits.push_back(player_edit(stored, dead));
  // The contract edit comes after the player edits, the same order as in buy_contract.
  edits.push_back(contract_edit(*own, Text()));
  files.write(edits);
  // contract_edit worked on a copy of the record, so own still holds the message that was just
  // cleared on disk.
  return own->record.assassin_message;
}

}  // namespace mox
