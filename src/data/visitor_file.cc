#include "data/visitor_file.h"

#include <optional>
#include <vector>

#include "base/ending.h"
#include "base/numbers.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/record_scan.h"
#include "text/number_format.h"

namespace mox {

namespace {

struct Found {
  uint64_t offset;
  VisitorRecord record;
};

// Only the names are looked at; only the record found is read whole.
template <typename Matches>
std::optional<Found> find_record(const RecordFile& file, Matches matches) {
  RecordScan scan(file, VisitorRecord::kSize, VisitorRecord::kNameBytes);
  for (auto head = scan.next(); !head.empty(); head = scan.next()) {
    if (matches(VisitorRecord::stored_name(head))) {
      return Found{scan.offset(), VisitorRecord::decode(scan.record())};
    }
  }
  // A last record cut short fails as reading past the end of the file does.
  if (scan.cut_short()) fail_file_operation(0, "read", file.path() + " (record past the end)");
  return std::nullopt;
}

std::optional<Found> find_by_exact_name(const RecordFile& file, const Text& name) {
  return find_record(file, [&](std::string_view stored) { return stored == name.view(); });
}

// Another player's record is looked up by a name from the host's player
// file, whose case the module does not trust.
std::optional<Found> find_by_name(const RecordFile& file, std::string_view name) {
  return find_record(file, [&](std::string_view stored) { return names_match(stored, name); });
}

// The record at `offset` if it still holds `name`: mox.pd only grows, but a
// sysop may have replaced it meanwhile, and then the name is looked for anew.
std::optional<Found> record_at(const RecordFile& file, std::optional<uint64_t> offset,
                               const Text& name) {
  if (!offset || *offset + VisitorRecord::kSize > file.size()) return std::nullopt;
  std::vector<uint8_t> bytes(VisitorRecord::kSize);
  file.read_at(*offset, bytes);
  if (VisitorRecord::stored_name(bytes) != name.view()) return std::nullopt;
  return Found{*offset, VisitorRecord::decode(bytes)};
}

void write_record(RecordFile& file, uint64_t offset, const VisitorRecord& record) {
  const auto encoded = record.encode();
  file.write_at(offset, std::vector<uint8_t>(encoded.begin(), encoded.end()));
}

}  // namespace

int32_t treasury_with_interest(int32_t treasury) {
  return saturate32(int64_t{treasury} + int64_t{treasury} * 7 / 100);
}

void daily_rollover(Visit& visit) {
  visit.road_event_due = visit.random(10) == 6;
  visit.visitor.sibling_thought = 0;
  visit.visitor.guard_slain = 0;
  visit.visitor.last_visit = date_text(visit.clock.today());
  visit.visitor.treasury = treasury_with_interest(visit.visitor.treasury);
  visit.day_rolled_over = true;
}

// The lock is let go before a write is flushed to the disk: other nodes see
// the record at once either way, and the flush can take longer than the rest.
void load_visitor(Visit& visit) {
  const std::string path = find_existing(visit.module_file(kVisitorFileName));
  std::optional<FileLock> lock(std::in_place, visit.module_file(kVisitorFileName), visit.clock);
  RecordFile file(path, RecordFile::Mode::kReadWriteCreate);
  if (auto found = find_by_exact_name(file, visit.player.name)) {
    visit.visitor = found->record;
    visit.visitor_offset = found->offset;
    visit.contract_at_load = visit.visitor.assassin_message;
    if (visit.visitor.last_visit != date_text(visit.clock.today())) {
      daily_rollover(visit);
    } else {
      visit.road_event_due = false;
    }
    return;
  }
  VisitorRecord created;
  created.name = visit.player.name;
  created.last_visit = date_text(visit.clock.today());
  created.unsuspected = 1;
  visit.visitor = created;
  visit.contract_at_load = Text();
  visit.visitor_offset = file.size();
  write_record(file, file.size(), created);
  lock.reset();
  file.sync();
  visit.road_event_due = visit.random(10) == 9;
}

void save_visitor(Visit& visit) {
  const std::string path = find_existing(visit.module_file(kVisitorFileName));
  std::optional<FileLock> lock(std::in_place, visit.module_file(kVisitorFileName), visit.clock);
  RecordFile file(path, RecordFile::Mode::kReadWriteCreate);
  VisitorRecord to_write = visit.visitor;
  auto stored = record_at(file, visit.visitor_offset, visit.visitor.name);
  if (!stored) stored = find_by_exact_name(file, visit.visitor.name);
  if (stored && stored->record.assassin_message != visit.contract_at_load) {
    to_write.assassin_message = stored->record.assassin_message;
  }
  // A record that vanished (mox.pd replaced during the visit) is written anew
  // rather than losing the visit.
  write_record(file, stored ? stored->offset : file.size(), to_write);
  lock.reset();
  file.sync();
}

bool visitor_exists(Visit& visit, std::string_view name) {
  const std::string path = find_existing(visit.module_file(kVisitorFileName));
  FileLock lock(visit.module_file(kVisitorFileName), visit.clock);
  const RecordFile file(path, RecordFile::Mode::kRead);
  return find_by_name(file, name).has_value();
}

void store_contract(Visit& visit, std::string_view name, const Text& message) {
  const std::string path = find_existing(visit.module_file(kVisitorFileName));
  FileLock lock(visit.module_file(kVisitorFileName), visit.clock);
  RecordFile file(path, RecordFile::Mode::kReadWrite);
  auto found = find_by_name(file, name);
  if (!found) {
    throw RuntimeError(error_code::kReadPastEnd,
                       "read " + file.path() + " (no record of " + std::string(name) + ")");
  }
  found->record.assassin_message = message;
  write_record(file, found->offset, found->record);
}

}  // namespace mox
