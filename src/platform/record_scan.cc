/*
 * Serves records out of one block buffer that is read again only when the next record falls
 * outside it. record() reads from that same block, so it must follow next().
 */
#include "platform/record_scan.h"

namespace mox {

RecordScan::RecordScan(const RecordFile& file, std::size_t record_size, std::size_t head_bytes)
    : file_(file),
      record_size_(record_size),
      head_bytes_(std::min(head_bytes, record_size)),
      size_(file.size()),
      records_(size_ / record_size) {}

std::span<const uint8_t> RecordScan::next() {
  if (index_ >= records_) return {};
  const uint64_t start = index_ * record_size_;
  // With 100-byte records, a block holds 1310 records. Record 1310 starts at byte 131000 and ends
  // past the block, so the next block is read.
  if (start < block_start_ || start + record_size_ > block_start_ + block_.size()) {
    const uint64_t records = std::min<uint64_t>(records_ - index_, records_per_block(record_size_));
    block_.resize(static_cast<std::size_t>(records * record_size_));
    file_.read_at(start, block_);
    block_start_ = start;
  }
  offset_ = start;
  ++index_;
  return {block_.data() + (start - block_start_), head_bytes_};
}

std::span<const uint8_t> RecordScan::record() const {
  return {block_.data() + (offset_ - block_start_), record_size_};
}

}  // namespace mox
