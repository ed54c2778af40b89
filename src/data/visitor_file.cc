#include "data/visitor_file.h"

#include <optional>
#include <vector>

#include "base/ending.h"
#include "base/numbers.h"
#include "data/player_record.h"
#include "platform/files.h"
#include "platform/lock_file.h"
#include "platform/record_scan.h"

namespace mox {

namespace {

// Only the names are looked at; only the record found is read whole.
template <typename Matches>
std::optional<StoredVisitor> find_record(const RecordFile& file, Matches matches) {
  RecordScan scan(file, VisitorRecord::kSize, VisitorRecord::kNameBytes);
  for (auto head = scan.next(); !head.empty(); head = scan.next()) {
    if (matches(VisitorRecord::stored_name(head))) {
      return StoredVisitor{scan.offset(), VisitorRecord::decode(scan.record())};
    }
  }
  // A last record cut short fails as reading past the end of the file does.
  if (scan.cut_short()) fail_file_operation(0, "read", file.path() + " (record past the end)");
  return std::nullopt;
}

void write_record(RecordFile& file, uint64_t offset, const VisitorRecord& record) {
  const auto encoded = record.encode();
  file.write_at(offset, std::vector<uint8_t>(encoded.begin(), encoded.end()));
}

}  // namespace

std::optional<StoredVisitor> find_visitor(const RecordFile& file, const Text& name) {
  return find_record(file, [&](std::string_view stored) { return stored == name.view(); });
}

std::optional<StoredVisitor> find_visitor_like(const RecordFile& file, std::string_view name) {
  return find_record(file, [&](std::string_view stored) { return names_match(stored, name); });
}

std::optional<StoredVisitor> visitor_at(const RecordFile& file, std::optional<uint64_t> offset,
                                        const Text& name) {
  if (!offset || *offset + VisitorRecord::kSize > file.size()) return std::nullopt;
  std::vector<uint8_t> bytes(VisitorRecord::kSize);
  file.read_at(*offset, bytes);
  if (VisitorRecord::stored_name(bytes) != name.view()) return std::nullopt;
  return StoredVisitor{*offset, VisitorRecord::decode(bytes)};
}

int32_t treasury_with_interest(int32_t treasury) {
  return saturate32(int64_t{treasury} + int64_t{treasury} * 7 / 100);
}

void start_new_day(VisitorRecord& record, Date today) {
  record.sibling_thought = 0;
  record.guard_slain = 0;
  record.last_visit = date_text(today);
  record.treasury = treasury_with_interest(record.treasury);
}

// A write is closed before the lock is let go, so a node on another machine
// that takes the lock next reads it; the flush to the disk comes after, as it
// can take longer than the rest.
LoadedVisitor load_visitor_record(const std::string& path, const Text& name, Clock& clock) {
  const std::string found_path = find_existing(path);
  std::optional<FileLock> lock(std::in_place, path, clock);
  RecordFile file(found_path, RecordFile::Mode::kReadWriteCreate);
  if (auto found = find_visitor(file, name)) {
    const bool same_day = found->record.last_visit == date_text(clock.today());
    return {found->record, found->offset,
            same_day ? LoadedVisitor::Arrival::kSameDay : LoadedVisitor::Arrival::kNewDay};
  }
  LoadedVisitor created{{}, file.size(), LoadedVisitor::Arrival::kFirstVisit};
  created.record.name = name;
  created.record.last_visit = date_text(clock.today());
  created.record.unsuspected = 1;
  lock->check_held();
  write_record(file, created.offset, created.record);
  file.close();
  lock.reset();
  sync_file(found_path);
  return created;
}

bool visitor_exists(const std::string& path, std::string_view name, Clock& clock) {
  const std::string found_path = find_existing(path);
  FileLock lock(path, clock);
  const RecordFile file(found_path, RecordFile::Mode::kRead);
  return find_visitor_like(file, name).has_value();
}

}  // namespace mox
