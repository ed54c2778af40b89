#include "data/player_file.h"

#include <span>
#include <vector>

#include "base/ending.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/record_scan.h"

namespace mox {

namespace {

// A last record cut short fails the way reading past the end of a file does,
// once a scan reaches it.
[[noreturn]] void fail_at_cut(const std::string& path) {
  throw RuntimeError(error_code::kReadPastEnd, "read " + path + " (last record cut short)");
}

// Looks at the records of the player file in order under its lock, until
// `stop` is true of one. `stop` is given the scan, its head (the name) read
// and the whole record there for the asking.
template <typename Stop>
void scan_players(const std::string& player_file, Clock& clock, Stop stop) {
  FileLock lock(player_file, clock);
  RecordFile file(find_existing(player_file), RecordFile::Mode::kRead);
  RecordScan scan(file, PlayerRecord::kSize, PlayerRecord::kNameBytes);
  for (auto head = scan.next(); !head.empty(); head = scan.next()) {
    if (stop(scan, PlayerRecord::stored_name(head))) return;
  }
  if (scan.cut_short()) fail_at_cut(file.path());
}

}  // namespace

std::optional<PlayerRecord> find_player(const std::string& player_file, std::string_view name,
                                        Clock& clock) {
  std::optional<PlayerRecord> found;
  scan_players(player_file, clock, [&](RecordScan& scan, std::string_view stored) {
    if (!names_match(stored, name)) return false;
    found = PlayerRecord::decode(scan.record());
    return true;
  });
  return found;
}

NameMatches players_named_like(const std::string& player_file, std::string_view search,
                               Clock& clock) {
  const Text target = upper_case(search);
  NameMatches matches;
  FileLock lock(player_file, clock);
  RecordFile file(find_existing(player_file), RecordFile::Mode::kRead);
  RecordScan scan(file, PlayerRecord::kSize, PlayerRecord::kNameBytes);
  for (auto head = scan.next(); !head.empty(); head = scan.next()) {
    if (upper_case(PlayerRecord::stored_name(head)).view().find(target.view()) !=
        std::string_view::npos)
      matches.players.push_back(PlayerRecord::decode(scan.record()));
  }
  if (scan.cut_short()) matches.cut_short_in = file.path();
  return matches;
}

void fail_if_cut_short(const NameMatches& matches) {
  if (!matches.cut_short_in.empty()) fail_at_cut(matches.cut_short_in);
}

int32_t player_index(const std::string& player_file, std::string_view name, Clock& clock) {
  int32_t index = -1;
  int32_t at = 0;
  scan_players(player_file, clock, [&](RecordScan&, std::string_view stored) {
    if (names_match(stored, name)) {
      index = at;
      return true;
    }
    ++at;
    return false;
  });
  return index;
}

// Every record with the name is replaced, so the scan always runs to the end
// of the file; each match is written whole where it lies. The file is closed
// before the lock is let go, so a node on another machine that takes the lock
// next reads the change; the flush to the disk comes after, through a handle
// of its own, as it can take longer than everything else together.
void rewrite_player(const std::string& player_file, const PlayerRecord& record, Clock& clock) {
  update_player(player_file, record.name, clock, [&](PlayerRecord& stored) { stored = record; });
}

std::optional<PlayerRecord> update_player(const std::string& player_file, std::string_view name,
                                          Clock& clock,
                                          const std::function<void(PlayerRecord&)>& change) {
  std::optional<FileLock> lock(std::in_place, player_file, clock);
  RecordFile file(find_existing(player_file), RecordFile::Mode::kReadWrite);
  std::optional<PlayerRecord> first;
  RecordScan scan(file, PlayerRecord::kSize, PlayerRecord::kNameBytes);
  for (auto head = scan.next(); !head.empty(); head = scan.next()) {
    if (!names_match(PlayerRecord::stored_name(head), name)) continue;
    PlayerRecord stored = PlayerRecord::decode(scan.record());
    change(stored);
    const auto encoded = stored.encode();
    lock->check_held();
    file.write_at(scan.offset(), std::vector<uint8_t>(encoded.begin(), encoded.end()));
    if (!first) first = stored;
  }
  file.close();
  lock.reset();
  if (first) sync_file(file.path());
  return first;
}

void update_players_together(
    const std::string& player_file, Clock& clock, const std::vector<std::string_view>& names,
    const std::function<void(std::vector<std::optional<PlayerRecord>>&)>& change) {
  std::optional<FileLock> lock(std::in_place, player_file, clock);
  RecordFile file(find_existing(player_file), RecordFile::Mode::kReadWrite);
  std::vector<std::optional<PlayerRecord>> records(names.size());
  std::vector<uint64_t> offsets(names.size(), 0);
  RecordScan scan(file, PlayerRecord::kSize, PlayerRecord::kNameBytes);
  for (auto head = scan.next(); !head.empty(); head = scan.next()) {
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (records[i] || !names_match(PlayerRecord::stored_name(head), names[i])) continue;
      records[i] = PlayerRecord::decode(scan.record());
      offsets[i] = scan.offset();
    }
  }
  const std::vector<std::optional<PlayerRecord>> before = records;
  change(records);
  bool written = false;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (!records[i]) continue;
    const auto encoded = records[i]->encode();
    if (encoded == before[i]->encode()) continue;
    lock->check_held();
    file.write_at(offsets[i], std::vector<uint8_t>(encoded.begin(), encoded.end()));
    written = true;
  }
  file.close();
  lock.reset();
  if (written) sync_file(file.path());
}

std::vector<StoredPlayer> stored_players_named(const RecordFile& file, std::string_view name) {
  std::vector<StoredPlayer> found;
  RecordScan scan(file, PlayerRecord::kSize, PlayerRecord::kNameBytes);
  for (auto head = scan.next(); !head.empty(); head = scan.next()) {
    if (names_match(PlayerRecord::stored_name(head), name))
      found.push_back({scan.offset(), PlayerRecord::decode(scan.record())});
  }
  return found;
}

}  // namespace mox
