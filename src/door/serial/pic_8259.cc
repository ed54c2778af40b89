#include "door/serial/pic_8259.h"

namespace mox {

namespace {

uint8_t bit(int line) {
  return static_cast<uint8_t>(1u << line);
}

}  // namespace

uint8_t Pic8259::read(int offset) const {
  if (offset == 1) return mask_;
  return read_in_service_ ? in_service_ : requested_;
}

void Pic8259::write(int offset, uint8_t value) {
  if (offset == 1) {
    mask_ = value;
    return;
  }
  if (value & 0x10) return;  // ICW1: not offered
  if (value & 0x08) {        // OCW3: which register offset 0 reads
    if (value & 0x02) read_in_service_ = (value & 0x01) != 0;
    return;
  }
  switch (value & 0xE0) {  // OCW2
    case 0x20:             // non-specific: the highest-priority line in service ends
      for (int line = 0; line < 8; ++line) {
        if (in_service_ & bit(line)) {
          in_service_ = static_cast<uint8_t>(in_service_ & ~bit(line));
          break;
        }
      }
      break;
    case 0x60:  // specific: the line named in the low bits ends
      in_service_ = static_cast<uint8_t>(in_service_ & ~bit(value & 0x07));
      break;
    default:
      break;  // rotation commands are not offered
  }
}

uint8_t Pic8259::acknowledge(int line) {
  requested_ = static_cast<uint8_t>(requested_ & ~bit(line));
  in_service_ |= bit(line);
  return static_cast<uint8_t>(vector_base_ + line);
}

}  // namespace mox
