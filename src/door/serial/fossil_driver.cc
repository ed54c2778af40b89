/*
 * Drives a FOSSIL service through FossilInterrupt, one register call per operation. call stamps
 * the function into AH and the 0-based port into DX, hands the registers over, and returns them as
 * the service left them. The constructor reads the service's information block before any port is
 * chosen, so the identification and the form of speed code are fixed for the driver's life. Text
 * passes through the service's memory at kTextSegment:0, and receive checks the status first so it
 * never waits.
 */
#include "door/serial/fossil_driver.h"

#include <algorithm>
#include <string>
#include <utility>

#include "door/serial/speed_codes.h"

namespace mox {

FossilDriver::FossilDriver(std::unique_ptr<FossilInterrupt> service)
    : service_(std::move(service)) {
  query_identification();
}

// The registers arrive by value, so the caller's set-up is untouched. The returned copy carries AX
// and the rest as the service set them.
FossilRegisters FossilDriver::call(uint8_t function, FossilRegisters registers) {
  registers.set_ah(function);
  registers.dx = fossil_port_;
  service_->call(registers);
  return registers;
}

void FossilDriver::query_identification() {
  RealMemory& memory = service_->memory();
  // The block is zeroed first, so a service that fills in less than the whole block leaves zeros,
  // not stale bytes, under the far pointer.
  for (uint16_t i = 0; i < fossil::kInfoSize; ++i)
    memory.write(kInfoSegment, static_cast<uint16_t>(kInfoOffset + i), 0);
  FossilRegisters registers;
  registers.cx = fossil::kInfoSize;
  registers.es = kInfoSegment;
  registers.di = kInfoOffset;
  call(fossil::kDriverInfo, registers);

  const auto ident_at = static_cast<uint16_t>(kInfoOffset + fossil::kInfoIdentOffset);
  uint16_t offset = memory.read_word(kInfoSegment, ident_at);
  const uint16_t segment = memory.read_word(kInfoSegment, static_cast<uint16_t>(ident_at + 2));
  std::string copy;
  // Copying stops at the zero byte or after 62 characters, whichever comes first. The offset wraps
  // within the segment.
  while (copy.size() < kIdentificationLimit) {
    const uint8_t c = memory.read(segment, offset);
    offset = static_cast<uint16_t>(offset + 1);
    if (c == 0) break;  // the terminator is copied but is not part of the text
    copy += static_cast<char>(c);
  }
  identification_ = Text(copy);
  std::string upper = copy;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
  // The text is upper-cased in ASCII only and searched for BNU anywhere. If it is found, set_speed
  // sends the extended form.
  extended_speed_codes_ = upper.find("BNU") != std::string::npos;
}

bool FossilDriver::open_port(int port) {
  // The door numbers ports from 1 and FOSSIL from 0, so port 2 is DX 1. Deinitialising first makes
  // the initialise start on a fresh port, and only an AX of 1954h back counts as open.
  fossil_port_ = static_cast<uint16_t>(port - 1);
  call(fossil::kDeinitialise);
  return call(fossil::kInitialise).ax == fossil::kInitialised;
}

void FossilDriver::set_speed(int32_t bits_per_second) {
  const FossilSpeedCode code = fossil_speed_code(bits_per_second, extended_speed_codes_);
  FossilRegisters registers;
  registers.set_al(code.al);
  // The service treats the code as extended only when BX and CX both hold the marker.
  if (code.extended) registers.bx = registers.cx = kExtendedSpeedMarker;
  call(fossil::kSetSpeed, registers);
}

void FossilDriver::send_byte(uint8_t byte) {
  FossilRegisters registers;
  registers.set_al(byte);
  call(fossil::kSendWaiting, registers);
}

void FossilDriver::send_text(std::string_view text) {
  while (!text.empty()) {
    const auto count = static_cast<uint16_t>(std::min<std::size_t>(text.size(), kTextLimit));
    service_->memory().write_bytes(kTextSegment, 0, text.substr(0, count));
    FossilRegisters registers;
    registers.cx = count;
    registers.es = kTextSegment;
    registers.di = 0;
    // The count is clamped so a service reporting more than it was given cannot skip text. For
    // example, 5000 bytes against a service taking at most 2048 per call go in calls of 2048, 2048
    // and 904.
    const uint16_t taken = std::min(call(fossil::kWriteBlock, registers).ax, count);
    if (taken == 0) return;  // a port the service does not serve takes nothing
    text.remove_prefix(taken);
  }
}

bool FossilDriver::byte_waiting() {
  return (call(fossil::kStatus).ah() & fossil::kDataReady) != 0;
}

uint8_t FossilDriver::receive_byte() {
  // Asking the status first keeps this from blocking; with nothing in, 0 comes back.
  if (!byte_waiting()) return 0;
  return call(fossil::kReceiveWaiting).al();
}

bool FossilDriver::carrier_present() {
  return (call(fossil::kStatus).al() & fossil::kCarrierDetect) != 0;
}

void FossilDriver::flush_output() {
  call(fossil::kFlushOutput);
}

void FossilDriver::close_port() {
  call(fossil::kDeinitialise);
}

int FossilDriver::readiness_fd() const {
  // This is the 0-based FOSSIL port, the number the service keys its ports by.
  return service_->readiness_fd(fossil_port_);
}

}  // namespace mox
