// Scans of record files: the records, heads and offsets across block ends,
// and a file cut shorter during a scan fails as a read past its end.
#include "platform/record_scan.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/ending.h"
#include "harness/files.h"
#include "support/matchers.h"

namespace mox {
namespace {

constexpr std::size_t kRecord = 40;
constexpr std::size_t kHead = 8;  // a length byte and up to 7 characters

// Record i: a counted name "N<i>" (the count past the head for every
// seventh), then bytes that tell the records apart.
std::string record_bytes(std::size_t i) {
  std::string name = "N" + std::to_string(i);
  std::string bytes(kRecord, static_cast<char>('a' + i % 26));
  bytes[0] = static_cast<char>(i % 7 == 0 ? 200 : name.size());
  bytes.replace(1, name.size(), name);
  return bytes;
}

std::string name_of(std::span<const uint8_t> head) {
  const std::size_t length = std::min<std::size_t>(head[0], kHead - 1);
  return std::string(reinterpret_cast<const char*>(head.data() + 1), length);
}

struct RecordScanTest : ::testing::Test {
  std::string write(std::size_t records, std::size_t extra_bytes) {
    std::string bytes;
    for (std::size_t i = 0; i < records; ++i)
      bytes += record_bytes(i);
    bytes += std::string(extra_bytes, 'z');
    testing::write_file(path, bytes);
    return bytes;
  }
  testing::TempDir dir;
  std::string path = dir.path() + "/records.dat";
};

TEST_F(RecordScanTest, EveryWholeRecordIsSeenAcrossBlockEnds) {
  const std::size_t per_block = RecordScan::records_per_block(kRecord);
  const struct {
    std::size_t records;
    std::size_t extra;
  } cases[] = {{0, 0},
               {0, 5},
               {1, 0},
               {3, kRecord - 1},
               {per_block - 1, 0},
               {per_block, 0},
               {per_block + 1, 7},
               {2 * per_block + 3, 0}};
  for (const auto& c : cases) {
    write(c.records, c.extra);
    SCOPED_TRACE(std::to_string(c.records) + " records, " + std::to_string(c.extra) +
                 " bytes more");
    const RecordFile file(path, RecordFile::Mode::kRead);
    RecordScan scan(file, kRecord, kHead);
    std::size_t seen = 0;
    for (auto head = scan.next(); !head.empty(); head = scan.next(), ++seen) {
      const std::string want = record_bytes(seen);
      ASSERT_EQ(head.size(), kHead);
      EXPECT_EQ(scan.offset(), seen * kRecord);
      EXPECT_EQ(name_of(head), name_of(std::span<const uint8_t>(
                                   reinterpret_cast<const uint8_t*>(want.data()), kHead)));
      // Whole records are asked for a few, as a caller asks only for matches.
      if (seen % 1000 == 0 || seen + 1 == c.records) {
        const auto whole = scan.record();
        EXPECT_EQ(std::string(whole.begin(), whole.end()), want);
      }
    }
    EXPECT_EQ(seen, c.records);
    EXPECT_EQ(scan.cut_short(), c.extra != 0);
  }
}

TEST_F(RecordScanTest, AFileCutShorterDuringAScanFailsAsAReadPastItsEnd) {
  const std::size_t per_block = RecordScan::records_per_block(kRecord);
  write(3 * per_block, 0);
  const RecordFile file(path, RecordFile::Mode::kRead);
  RecordScan scan(file, kRecord, kHead);
  for (std::size_t i = 0; i < per_block; ++i)
    ASSERT_FALSE(scan.next().empty());
  // Someone ignoring the lock cuts the file short; the next block lies past
  // its new end.
  std::filesystem::resize_file(path, 10 * kRecord);
  try {
    scan.next();
    FAIL() << "the scan read past the file's end";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.code(), error_code::kReadPastEnd);
    EXPECT_THAT(error.what(), testing::HasSubstr(path));
  }
}

}  // namespace
}  // namespace mox
