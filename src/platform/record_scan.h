// Reads a file of fixed-size records front to back, looking first at the
// head of each record (a counted name: a length byte and at most
// `head_bytes - 1` characters) and at the whole record only where asked.
//
// The heads are taken straight from a read-only mapping of the file, a
// chunk of records at a time, so a scan copies some 16 bytes a record rather
// than the whole file. Where the file cannot be mapped the
// records are read in large blocks instead. A file cut shorter while it is
// scanned (by something that ignores the lock) fails as a read past its end
// would, never as a fault.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/files.h"

namespace mox {

class RecordScan {
 public:
  // Bytes read at a time at most when the file is not mapped: large enough
  // that the reads cost little beside the copying, small enough that the
  // block stays in the processor's cache while it is looked through.
  static constexpr std::size_t kBlockBytes = std::size_t{128} << 10;
  // Records whose heads are taken from the mapping at a time. The pages of a
  // chunk are let go once its heads are copied, so a scan of a large file
  // keeps no more of it resident than a chunk.
  static constexpr std::size_t kChunkRecords = 1024;

  enum class Reading { kMapped, kBlocks };

  // Scans the whole records among the file's first `size` bytes (its size
  // now). kBlocks reads it in blocks even where it could be mapped.
  RecordScan(const RecordFile& file, std::size_t record_size, std::size_t head_bytes,
             Reading reading = Reading::kMapped);
  ~RecordScan();
  RecordScan(const RecordScan&) = delete;
  RecordScan& operator=(const RecordScan&) = delete;

  // The head of the next whole record, or an empty span after the last one:
  // `head_bytes` bytes of which the length byte and the characters it counts
  // are the record's. Valid until the next call.
  std::span<const uint8_t> next();
  // The whole record whose head next() returned last. Valid until the next call.
  std::span<const uint8_t> record();
  // Where the record last returned starts in the file.
  uint64_t offset() const { return offset_; }
  // The file ends in part of a record, which the scan does not return.
  bool cut_short() const { return size_ % record_size_ != 0; }
  // Whether the heads come from a mapping of the file (else from reads).
  bool mapped() const { return map_ != nullptr; }

 private:
  std::span<const uint8_t> next_read();
  std::span<const uint8_t> next_mapped();

  const RecordFile& file_;
  std::size_t record_size_;
  std::size_t head_bytes_;
  uint64_t size_;
  uint64_t records_;  // whole records in the first size_ bytes
  uint64_t offset_ = 0;
  uint64_t index_ = 0;  // of the next record

  // Mapped: the heads of records [chunk_first_, chunk_first_ + chunk_count_).
  const uint8_t* map_ = nullptr;
  uint64_t chunk_first_ = 0;
  std::size_t chunk_count_ = 0;
  std::vector<uint8_t> heads_;
  std::vector<uint8_t> record_;

  // Read: a block of whole records read at block_start_.
  uint64_t block_start_ = 0;
  std::vector<uint8_t> block_;
};

}  // namespace mox
