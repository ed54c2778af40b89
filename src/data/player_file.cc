#include "data/player_file.h"

#include <vector>

#include "base/ending.h"
#include "platform/files.h"
#include "platform/lock_file.h"

namespace mox {

namespace {

// The whole file read under its lock. A last record cut short is kept as a
// flag: reaching it fails the way reading past the end of a file does.
struct Snapshot {
  std::vector<PlayerRecord> records;
  bool cut_short = false;
  std::string path;

  [[noreturn]] void fail_at_cut() const {
    throw RuntimeError(error_code::kReadPastEnd, "read " + path + " (last record cut short)");
  }
};

Snapshot read_players(const std::string& player_file, Clock& clock) {
  FileLock lock(player_file, clock);
  RecordFile file(find_existing(player_file), RecordFile::Mode::kRead);
  Snapshot snapshot;
  snapshot.path = file.path();
  const uint64_t size = file.size();
  std::vector<uint8_t> bytes(PlayerRecord::kSize);
  for (uint64_t at = 0; at + PlayerRecord::kSize <= size; at += PlayerRecord::kSize) {
    file.read_at(at, bytes);
    snapshot.records.push_back(PlayerRecord::decode(bytes));
  }
  snapshot.cut_short = size % PlayerRecord::kSize != 0;
  return snapshot;
}

Text quoted(std::string_view words) {
  return Text("`7\"") + words + "`7\"";
}

}  // namespace

std::optional<PlayerRecord> find_player(const std::string& player_file, std::string_view name,
                                        Clock& clock) {
  const Snapshot snapshot = read_players(player_file, clock);
  for (const PlayerRecord& record : snapshot.records) {
    if (names_match(record.name, name)) return record;
  }
  if (snapshot.cut_short) snapshot.fail_at_cut();
  return std::nullopt;
}

SearchResult search_player(TextOps& io, Clock& clock, const std::string& player_file,
                           std::string_view search) {
  const Snapshot snapshot = read_players(player_file, clock);
  const Text target = upper_case(search);
  for (const PlayerRecord& record : snapshot.records) {
    const Text name = upper_case(record.name);
    bool chosen = name == target;
    for (std::size_t at = 0; !chosen && at + target.size() <= name.size(); ++at) {
      if (name.view().substr(at, target.size()) != target.view()) continue;
      io.write_line("Do you mean `0" + name + "`2?");
      uint8_t key = 0;
      do {
        key = io.read_key();
      } while (key != '\r' && key != 'N' && key != 'n' && key != 'Y' && key != 'y');
      if (key == '\r') return {record, false};
      if (key == 'Y' || key == 'y') chosen = true;
      break;  // a record is offered once
    }
    if (!chosen) continue;
    if (record.online != 0) {
      io.write_line(quoted("`4They're busy right now."));
      return {record, false};
    }
    return {record, true};
  }
  if (snapshot.cut_short) snapshot.fail_at_cut();
  io.write_line(quoted("`4Ne'er heard of 'em."));
  return {PlayerRecord{}, false};
}

int32_t player_index(const std::string& player_file, std::string_view name, Clock& clock) {
  const Snapshot snapshot = read_players(player_file, clock);
  for (std::size_t i = 0; i < snapshot.records.size(); ++i) {
    if (names_match(snapshot.records[i].name, name)) return static_cast<int32_t>(i);
  }
  if (snapshot.cut_short) snapshot.fail_at_cut();
  return -1;
}

void rewrite_player(const std::string& player_file, const PlayerRecord& record, Clock& clock) {
  update_player(player_file, record.name, clock, [&](PlayerRecord& stored) { stored = record; });
}

std::optional<PlayerRecord> update_player(const std::string& player_file, std::string_view name,
                                          Clock& clock,
                                          const std::function<void(PlayerRecord&)>& change) {
  FileLock lock(player_file, clock);
  RecordFile file(find_existing(player_file), RecordFile::Mode::kReadWrite);
  const uint64_t size = file.size();
  std::vector<uint8_t> bytes(PlayerRecord::kSize);
  std::optional<PlayerRecord> first;
  for (uint64_t at = 0; at + PlayerRecord::kSize <= size; at += PlayerRecord::kSize) {
    file.read_at(at, bytes);
    PlayerRecord record = PlayerRecord::decode(bytes);
    if (!names_match(record.name, name)) continue;
    change(record);
    const auto encoded = record.encode();
    file.write_at(at, std::vector<uint8_t>(encoded.begin(), encoded.end()));
    if (!first) first = record;
  }
  if (first) file.sync();
  return first;
}

}  // namespace mox
