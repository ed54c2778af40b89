// Copying out of a read-only mapping of a file that something else may cut
// shorter meanwhile: reading a mapped page past the file's new end raises a
// bus error, which is caught here and turned into a false return.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mox {

// Copies the counted heads of `count` records of `record_size` bytes, the
// first at `from` (inside a mapping), to `to`, `head_bytes` apart: of each,
// its length byte and as many of the following bytes as it counts, at most
// head_bytes - 1. False when the mapped file turned out shorter.
bool copy_mapped_heads(const uint8_t* from, std::size_t record_size, std::size_t count,
                       std::size_t head_bytes, uint8_t* to);

}  // namespace mox
