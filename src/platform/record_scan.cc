#include "platform/record_scan.h"

#include <algorithm>

namespace mox {

RecordScan::RecordScan(const RecordFile& file, std::size_t record_size)
    : file_(file), record_size_(record_size), size_(file.size()) {}

std::span<const uint8_t> RecordScan::next() {
  if (used_ + record_size_ > block_.size()) {
    const uint64_t start = block_start_ + used_;
    const uint64_t whole_records_left = (size_ - start) / record_size_;
    const uint64_t records_per_block = std::max<uint64_t>(1, kBlockBytes / record_size_);
    const uint64_t records = std::min(whole_records_left, records_per_block);
    if (records == 0) return {};
    block_.resize(static_cast<std::size_t>(records * record_size_));
    file_.read_at(start, block_);
    block_start_ = start;
    used_ = 0;
  }
  offset_ = block_start_ + used_;
  const std::span<const uint8_t> record(block_.data() + used_, record_size_);
  used_ += record_size_;
  return record;
}

}  // namespace mox
