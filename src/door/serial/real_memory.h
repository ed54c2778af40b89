// The emulated PC's conventional memory: one megabyte addressed as
// segment:offset, wrapping at the top as an 8086 does. A FOSSIL call hands
// the service a buffer as ES:DI and gets a far pointer back, so both sides
// meet here.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace mox {

class RealMemory {
 public:
  static constexpr uint32_t kSize = 0x100000;

  RealMemory() : bytes_(kSize, 0) {}

  uint8_t read(uint16_t segment, uint16_t offset) const { return bytes_[linear(segment, offset)]; }
  void write(uint16_t segment, uint16_t offset, uint8_t value) {
    bytes_[linear(segment, offset)] = value;
  }
  uint16_t read_word(uint16_t segment, uint16_t offset) const {
    return static_cast<uint16_t>(read(segment, offset) |
                                 read(segment, static_cast<uint16_t>(offset + 1)) << 8);
  }
  void write_word(uint16_t segment, uint16_t offset, uint16_t value) {
    write(segment, offset, static_cast<uint8_t>(value & 0xFF));
    write(segment, static_cast<uint16_t>(offset + 1), static_cast<uint8_t>(value >> 8));
  }
  void write_bytes(uint16_t segment, uint16_t offset, std::string_view bytes) {
    for (char c : bytes) {
      write(segment, offset, static_cast<uint8_t>(c));
      offset = static_cast<uint16_t>(offset + 1);
    }
  }

 private:
  static uint32_t linear(uint16_t segment, uint16_t offset) {
    return ((uint32_t{segment} << 4) + offset) % kSize;
  }

  std::vector<uint8_t> bytes_;
};

}  // namespace mox
