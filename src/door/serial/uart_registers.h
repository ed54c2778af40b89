// The 8250 UART as a program sees it: its registers' offsets from a port's
// base address and what their bits mean. The emulated chip and the driver
// that programs it both take their names from here.
#pragma once

#include <cstdint>

namespace mox::uart {

enum Register : int {
  kData = 0,             // receiver buffer / transmitter holding; divisor low with DLAB
  kInterruptEnable = 1,  // divisor high with DLAB
  kInterruptId = 2,
  kLineControl = 3,
  kModemControl = 4,
  kLineStatus = 5,
  kModemStatus = 6,
  kScratch = 7,
};

// Interrupt enable register: the conditions that may raise the interrupt.
namespace ier {
inline constexpr uint8_t kReceivedData = 0x01;
inline constexpr uint8_t kTransmitterEmpty = 0x02;
inline constexpr uint8_t kLineStatus = 0x04;
inline constexpr uint8_t kModemStatus = 0x08;
}  // namespace ier

// Interrupt identification register: bit 0 is set while no interrupt is
// pending; bits 1-2 name the pending one of highest priority, in this order.
namespace iir {
inline constexpr uint8_t kNoInterruptPending = 0x01;
inline constexpr uint8_t kIdBits = 0x06;
inline constexpr uint8_t kReceiverLineStatus = 0x06;
inline constexpr uint8_t kReceivedDataAvailable = 0x04;
inline constexpr uint8_t kTransmitterHoldingEmpty = 0x02;
inline constexpr uint8_t kModemStatus = 0x00;
}  // namespace iir

// Line control register.
namespace lcr {
// The data register and the interrupt enable register hold the divisor.
inline constexpr uint8_t kDivisorLatchAccess = 0x80;
}  // namespace lcr

// Modem control register.
namespace mcr {
inline constexpr uint8_t kDataTerminalReady = 0x01;
inline constexpr uint8_t kRequestToSend = 0x02;
// Lets the chip's interrupt out onto the bus.
inline constexpr uint8_t kOut2 = 0x08;
}  // namespace mcr

// Line status register.
namespace lsr {
inline constexpr uint8_t kDataReady = 0x01;
inline constexpr uint8_t kTransmitterHoldingEmpty = 0x20;
inline constexpr uint8_t kTransmitterEmpty = 0x40;
}  // namespace lsr

// Modem status register: the modem's inputs in the upper half, what changed
// since the register was last read in the lower.
namespace msr {
inline constexpr uint8_t kDeltaClearToSend = 0x01;
inline constexpr uint8_t kDeltaDataSetReady = 0x02;
inline constexpr uint8_t kTrailingEdgeRing = 0x04;
inline constexpr uint8_t kDeltaCarrierDetect = 0x08;
inline constexpr uint8_t kClearToSend = 0x10;
inline constexpr uint8_t kDataSetReady = 0x20;
inline constexpr uint8_t kRingIndicator = 0x40;
inline constexpr uint8_t kCarrierDetect = 0x80;
}  // namespace msr

}  // namespace mox::uart
