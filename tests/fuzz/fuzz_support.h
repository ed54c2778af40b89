// What the fuzz targets share: a scratch folder for the files a parser reads
// (written and read with harness/files.h), random draws taken from the
// fuzzer's bytes, a line that hands the caller's bytes over in reads cut
// where the fuzzer chooses, plain statements of the module's text file rules
// to check the readers against, and a check that stops the run with a
// message the fuzzer reports as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"
#include "platform/line_device.h"

namespace mox::fuzz {

// A folder of this process, made on first use and reused by every run (left
// behind only when a run crashes).
const std::string& scratch_dir();

// The input cut at its first `count` - 1 zero bytes into `count` parts (the
// missing ones empty).
std::vector<std::string_view> split_parts(const uint8_t* data, std::size_t size, std::size_t count);

// Draws answered from a fixed list of bytes, round and round.
class ByteRandom : public Random {
 public:
  explicit ByteRandom(std::string_view bytes) : bytes_(bytes) {}
  uint16_t draw(uint16_t n) override;

 private:
  std::string_view bytes_;
  std::size_t next_ = 0;
};

// The input as a stream of reads. Its first byte n says that the next n % 16
// bytes are the lengths of the reads, taken round and round (0 is a read that
// finds nothing yet), and the byte after those gives the reader's buffer size
// (1-64); the rest is the stream. With no lengths the stream comes in one read.
struct ChoppedStream {
  std::vector<std::size_t> reads;
  std::size_t buffer_size = 64;
  std::string_view bytes;
};
ChoppedStream chop_stream(std::string_view input);

// A line that hands out a chopped stream and then reports itself gone; every
// write to it is kept as it came.
class ScriptedLine : public LineDevice {
 public:
  explicit ScriptedLine(const ChoppedStream& stream) : stream_(stream) {}

  const std::vector<std::string>& writes() const { return writes_; }

  void set_line(int32_t, int, char, int) override {}
  int read_available(uint8_t* buffer, int size) override;
  bool write_all(const std::string& bytes) override {
    writes_.push_back(bytes);
    return true;
  }
  void drain() override {}
  bool carrier() override { return at_ < stream_.bytes.size(); }
  ModemLines modem_lines() override { return {}; }
  void set_modem_outputs(bool, bool) override {}
  bool has_modem_lines() const override { return false; }
  int input_fd() const override { return -1; }
  int write_calls() const override { return static_cast<int>(writes_.size()); }

 private:
  ChoppedStream stream_;
  std::size_t at_ = 0;
  std::size_t next_read_ = 0;
  bool last_read_empty_ = false;
  std::vector<std::string> writes_;
};

// Everything a line layer hands over, read with the stream's buffer size
// until it reports the line gone. Fails when it answers "nothing yet" more
// often than the stream's reads account for.
std::string read_until_gone(LineDevice& line, const ChoppedStream& stream);

// The module's text files, as their rules say: a DOS end-of-file mark
// (Ctrl-Z) ends the text; a line ends at CR LF, CR CR LF, LF or CR; a last line
// without a line end counts.
std::vector<std::string> plain_lines(std::string_view content);

// A line as another caller may see it: its first 255 bytes, with every
// control byte (below 32, and DEL) a ".".
std::string plain_clean(std::string_view line);

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

#define MOX_FUZZ_CHECK(condition)                    \
  do {                                               \
    if (!(condition)) ::mox::fuzz::fail(#condition); \
  } while (0)

}  // namespace mox::fuzz
