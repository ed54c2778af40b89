// One emulated 8259 interrupt controller, as the PC's BIOS leaves it set up:
// eight request lines in fixed priority (line 0 first), the mask register at
// its second port, and the end-of-interrupt commands and the register select
// at its first. Requests are edge-triggered: a line that rises is latched
// until the processor takes it, or until the line falls again first.
// Re-initialisation (ICW1-ICW4) is not offered: nothing in this program does it.
#pragma once

#include <bit>
#include <cstdint>
#include <optional>

namespace mox {

class Pic8259 {
 public:
  Pic8259(uint8_t vector_base, uint8_t mask) : vector_base_(vector_base), mask_(mask) {}

  // Offset 0 reads the request or in-service register (as last selected),
  // offset 1 the mask.
  uint8_t read(int offset) const;
  // Offset 0 takes the end-of-interrupt commands and the register select,
  // offset 1 the mask.
  void write(int offset, uint8_t value);

  void set_line(int line, bool level) {
    const uint8_t line_bit = static_cast<uint8_t>(1u << line);
    if (level && !(levels_ & line_bit)) requested_ |= line_bit;  // a rising edge is latched
    if (!level) requested_ = static_cast<uint8_t>(requested_ & ~line_bit);
    levels_ = static_cast<uint8_t>(level ? levels_ | line_bit : levels_ & ~line_bit);
  }
  // The line the processor would be interrupted for now, if any.
  std::optional<int> request() const {
    const unsigned pending = requested_ & ~mask_ & 0xFFu;
    if (pending == 0) return std::nullopt;
    const int line = std::countr_zero(pending);
    // A line in service holds back itself and every line below it in priority.
    const unsigned same_or_higher = (2u << line) - 1;
    if (in_service_ & same_or_higher) return std::nullopt;
    return line;
  }
  // The processor takes the request on `line`: it moves to in-service, and
  // the vector is the answer.
  uint8_t acknowledge(int line);

  uint8_t mask() const { return mask_; }
  uint8_t requested() const { return requested_; }
  // The request lines as last set.
  uint8_t levels() const { return levels_; }
  uint8_t in_service() const { return in_service_; }
  uint8_t vector_base() const { return vector_base_; }

 private:
  uint8_t vector_base_;
  uint8_t mask_;
  uint8_t levels_ = 0;
  uint8_t requested_ = 0;
  uint8_t in_service_ = 0;
  bool read_in_service_ = false;
};

}  // namespace mox
