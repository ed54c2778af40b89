// Little-endian fields inside raw record bytes. Records are always encoded
// field by field at fixed offsets, never by copying a struct.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "base/text.h"

namespace mox::record_bytes {

inline uint16_t get_u16(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}
inline int16_t get_i16(std::span<const uint8_t> b, std::size_t at) {
  return static_cast<int16_t>(get_u16(b, at));
}
inline int32_t get_i32(std::span<const uint8_t> b, std::size_t at) {
  const uint32_t v = static_cast<uint32_t>(b[at]) | (static_cast<uint32_t>(b[at + 1]) << 8) |
                     (static_cast<uint32_t>(b[at + 2]) << 16) |
                     (static_cast<uint32_t>(b[at + 3]) << 24);
  return static_cast<int32_t>(v);
}
inline void put_u16(std::span<uint8_t> b, std::size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void put_i16(std::span<uint8_t> b, std::size_t at, int16_t v) {
  put_u16(b, at, static_cast<uint16_t>(v));
}
inline void put_i32(std::span<uint8_t> b, std::size_t at, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  for (std::size_t i = 0; i < 4; ++i)
    b[at + i] = static_cast<uint8_t>(u >> (8 * i));
}

// A length byte followed by `capacity` character bytes; a length byte larger
// than the capacity (a damaged record) reads as the whole capacity.
inline Text get_string(std::span<const uint8_t> b, std::size_t at, std::size_t capacity) {
  const std::size_t length = b[at] < capacity ? b[at] : capacity;
  return Text(std::string_view(reinterpret_cast<const char*>(&b[at + 1]), length));
}
// Writes a string and zeroes the unused character bytes after it.
inline void put_string(std::span<uint8_t> b, std::size_t at, std::size_t capacity,
                       const Text& text) {
  const std::size_t length = text.size() < capacity ? text.size() : capacity;
  b[at] = static_cast<uint8_t>(length);
  for (std::size_t i = 0; i < capacity; ++i) {
    b[at + 1 + i] = i < length ? static_cast<uint8_t>(text[i]) : 0;
  }
}

}  // namespace mox::record_bytes
