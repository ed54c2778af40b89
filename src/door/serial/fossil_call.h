// A call to the FOSSIL serial service, the way a DOS program makes it through
// software interrupt 14h: the function number in AH, the port in DX, and the
// other arguments and results in the registers named by each function.
#pragma once

#include <cstdint>

#include "door/serial/real_memory.h"

namespace mox {

struct FossilRegisters {
  uint16_t ax = 0;
  uint16_t bx = 0;
  uint16_t cx = 0;
  uint16_t dx = 0;
  uint16_t es = 0;
  uint16_t di = 0;

  uint8_t ah() const { return static_cast<uint8_t>(ax >> 8); }
  uint8_t al() const { return static_cast<uint8_t>(ax & 0xFF); }
  void set_ah(uint8_t v) { ax = static_cast<uint16_t>(v << 8 | (ax & 0xFF)); }
  void set_al(uint8_t v) { ax = static_cast<uint16_t>((ax & 0xFF00) | v); }
};

namespace fossil {

// Function numbers (AH).
inline constexpr uint8_t kSetSpeed = 0x00;        // AL speed code; AX status back
inline constexpr uint8_t kSendWaiting = 0x01;     // AL byte; waits for room
inline constexpr uint8_t kReceiveWaiting = 0x02;  // AL byte back; waits for one
inline constexpr uint8_t kStatus = 0x03;          // AH line status, AL modem status back
inline constexpr uint8_t kInitialise = 0x04;      // AX 1954h back when the port is served
inline constexpr uint8_t kDeinitialise = 0x05;
inline constexpr uint8_t kFlushOutput = 0x08;  // waits until all output has left
inline constexpr uint8_t kWriteBlock = 0x19;   // CX bytes from ES:DI; AX bytes taken back
inline constexpr uint8_t kDriverInfo = 0x1B;   // CX bytes of the information block to ES:DI

inline constexpr uint16_t kInitialised = 0x1954;

// Status bits of function 03h.
inline constexpr uint8_t kDataReady = 0x01;      // AH
inline constexpr uint8_t kOverrun = 0x02;        // AH
inline constexpr uint8_t kRoomToSend = 0x20;     // AH
inline constexpr uint8_t kOutputEmpty = 0x40;    // AH
inline constexpr uint8_t kAlwaysSet = 0x08;      // AL
inline constexpr uint8_t kCarrierDetect = 0x80;  // AL

// The information block of function 1Bh.
inline constexpr uint16_t kInfoSize = 19;
inline constexpr uint16_t kInfoIdentOffset = 4;  // far pointer: offset word, then segment word

}  // namespace fossil

// Software interrupt 14h as the FOSSIL convention defines it. Abstract so the
// driver can be played against a scripted service in tests.
class FossilInterrupt {
 public:
  virtual ~FossilInterrupt() = default;
  virtual void call(FossilRegisters& registers) = 0;
  // The memory the service lives in, where ES:DI and its far pointers point.
  virtual RealMemory& memory() = 0;
  // Not a FOSSIL function: the descriptor on which the line of `port` shows
  // input, so an idle program can sleep until the caller types (-1 for none).
  virtual int readiness_fd(uint16_t) const { return -1; }
};

}  // namespace mox
