// Reads a file of fixed-size records front to back in large blocks, so that
// a scan of the whole file costs a few reads rather than one per record,
// and the records are looked at where they lie in the block.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/files.h"

namespace mox {

class RecordScan {
 public:
  // Bytes read at a time at most: large enough that the reads cost little
  // beside the copying (a scan of 10,000 player records is 19 reads), small
  // enough that the block stays in the processor's cache while it is looked
  // through, which measured faster here than reading megabytes at a time.
  static constexpr std::size_t kBlockBytes = std::size_t{128} << 10;

  // Scans the whole records among the file's first `size` bytes (its size now).
  RecordScan(const RecordFile& file, std::size_t record_size);

  // The next whole record, or an empty span after the last one. The bytes
  // stay valid until the next call.
  std::span<const uint8_t> next();
  // Where the record last returned starts in the file.
  uint64_t offset() const { return offset_; }
  // The file ends in part of a record, which the scan does not return.
  bool cut_short() const { return size_ % record_size_ != 0; }

 private:
  const RecordFile& file_;
  std::size_t record_size_;
  uint64_t size_;
  uint64_t block_start_ = 0;  // where the bytes in block_ came from
  std::size_t used_ = 0;      // bytes of block_ already returned
  uint64_t offset_ = 0;
  std::vector<uint8_t> block_;
};

}  // namespace mox
