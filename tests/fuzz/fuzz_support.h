// What the fuzz targets share: a scratch folder for the files a parser reads,
// random draws taken from the fuzzer's bytes, and a check that stops the run
// with a message the fuzzer reports as a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/random.h"

namespace mox::fuzz {

// A folder of this process, made on first use and reused by every run (left
// behind only when a run crashes).
const std::string& scratch_dir();

void write_file(const std::string& path, std::string_view bytes);
std::string read_file(const std::string& path);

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

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz check failed: %s\n", what);
  std::abort();
}

#define MOX_FUZZ_CHECK(condition)                    \
  do {                                               \
    if (!(condition)) ::mox::fuzz::fail(#condition); \
  } while (0)

}  // namespace mox::fuzz
