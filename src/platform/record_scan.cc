#include "platform/record_scan.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>

#include "platform/mapped_copy.h"

namespace mox {

RecordScan::RecordScan(const RecordFile& file, std::size_t record_size, std::size_t head_bytes,
                       Reading reading)
    : file_(file),
      record_size_(record_size),
      head_bytes_(std::min(head_bytes, record_size)),
      size_(file.size()),
      records_(size_ / record_size) {
  if (records_ == 0 || reading == Reading::kBlocks) return;
  void* map =
      ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ, MAP_SHARED, file.descriptor(), 0);
  if (map == MAP_FAILED) return;  // read in blocks instead
  map_ = static_cast<const uint8_t*>(map);
  heads_.resize(std::min<uint64_t>(records_, kChunkRecords) * head_bytes_);
  record_.resize(record_size_);
}

RecordScan::~RecordScan() {
  if (map_ != nullptr) ::munmap(const_cast<uint8_t*>(map_), static_cast<std::size_t>(size_));
}

std::span<const uint8_t> RecordScan::next() {
  if (index_ >= records_) return {};
  return map_ != nullptr ? next_mapped() : next_read();
}

std::span<const uint8_t> RecordScan::next_mapped() {
  if (index_ >= chunk_first_ + chunk_count_) {
    chunk_first_ = index_;
    chunk_count_ = static_cast<std::size_t>(std::min<uint64_t>(records_ - index_, kChunkRecords));
    const uint64_t start = index_ * record_size_;
    if (!copy_mapped_heads(map_ + start, record_size_, chunk_count_, head_bytes_, heads_.data())) {
      fail_file_operation(0, "read", file_.path() + " (record past the end)");
    }
    // The file's pages stay cached; only this mapping's hold on them goes.
    const auto page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
    const uint64_t from = start / page * page;
    const uint64_t to = (start + chunk_count_ * record_size_) / page * page;
    if (to > from) {
      ::madvise(const_cast<uint8_t*>(map_) + from, static_cast<std::size_t>(to - from),
                MADV_DONTNEED);
    }
  }
  offset_ = index_ * record_size_;
  const std::size_t at = static_cast<std::size_t>(index_ - chunk_first_) * head_bytes_;
  ++index_;
  return {heads_.data() + at, head_bytes_};
}

std::span<const uint8_t> RecordScan::next_read() {
  const uint64_t start = index_ * record_size_;
  if (start < block_start_ || start + record_size_ > block_start_ + block_.size()) {
    const uint64_t records_per_block = std::max<uint64_t>(1, kBlockBytes / record_size_);
    const uint64_t records = std::min(records_ - index_, records_per_block);
    block_.resize(static_cast<std::size_t>(records * record_size_));
    file_.read_at(start, block_);
    block_start_ = start;
  }
  offset_ = start;
  ++index_;
  return {block_.data() + (start - block_start_), head_bytes_};
}

std::span<const uint8_t> RecordScan::record() {
  if (map_ == nullptr) return {block_.data() + (offset_ - block_start_), record_size_};
  // Read rather than copied from the mapping: a file cut shorter meanwhile
  // fails here as a read past its end.
  file_.read_at(offset_, record_);
  return record_;
}

}  // namespace mox
