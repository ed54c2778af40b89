// Reads a file of fixed-size records front to back, looking first at the
// head of each record (a counted name: a length byte and at most
// `head_bytes - 1` characters) and at the whole record only where asked.
//
// The records are read in large blocks of whole records, one read a block.
// A file cut shorter while it is scanned (by something that ignores the
// lock) fails as a read past its end would.
#pragma once

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/files.h"

namespace mox {

class RecordScan {
 public:
  // Bytes read at a time at most: large enough that the reads cost little
  // beside looking through them, small enough that the block stays in the
  // processor's cache while it is looked through.
  static constexpr std::size_t kBlockBytes = std::size_t{128} << 10;

  // Whole records in one block's read.
  static constexpr std::size_t records_per_block(std::size_t record_size) {
    return std::max<std::size_t>(1, kBlockBytes / record_size);
  }

  // Scans the whole records of the file as long as it is now.
  RecordScan(const RecordFile& file, std::size_t record_size, std::size_t head_bytes);
  RecordScan(const RecordScan&) = delete;
  RecordScan& operator=(const RecordScan&) = delete;

  // The head of the next whole record, or an empty span after the last one:
  // `head_bytes` bytes of which the length byte and the characters it counts
  // are the record's. Valid until the next call.
  std::span<const uint8_t> next();
  // The whole record whose head next() returned last. Valid until the next call.
  std::span<const uint8_t> record() const;
  // Where the record last returned starts in the file.
  uint64_t offset() const { return offset_; }
  // The file ends in part of a record, which the scan does not return.
  bool cut_short() const { return size_ % record_size_ != 0; }

 private:
  const RecordFile& file_;
  std::size_t record_size_;
  std::size_t head_bytes_;
  uint64_t size_;
  uint64_t records_;  // whole records in the first size_ bytes
  uint64_t offset_ = 0;
  uint64_t index_ = 0;  // of the next record

  // A block of whole records read at block_start_.
  uint64_t block_start_ = 0;
  std::vector<uint8_t> block_;
};

}  // namespace mox
