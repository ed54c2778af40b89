// The serial interface the door talks to the caller's modem through. Two kinds
// of driver stand behind it, chosen by the drop file: the FOSSIL service and
// the door's own UART driver. Only one port is in use at a time.
#pragma once

#include <cstdint>
#include <string_view>

#include "base/text.h"

namespace mox {

enum class DriverKind : uint8_t { kFossil = 0, kInternalUart = 1 };

class SerialDriver {
 public:
  virtual ~SerialDriver() = default;

  // The driver's identification text (empty where it has none).
  virtual Text identification() const { return {}; }
  // Port 1-4; false when the port cannot be opened.
  virtual bool open_port(int port) = 0;
  // 8 data bits, no parity, 1 stop bit at `bits_per_second`.
  virtual void set_speed(int32_t bits_per_second) = 0;
  virtual void send_byte(uint8_t byte) = 0;
  // One text, each byte sent as send_byte sends it; the text is on its way
  // to the caller when the call returns (one write to the line, nothing held
  // until the line is next looked at).
  virtual void send_text(std::string_view text) = 0;
  virtual bool byte_waiting() = 0;
  // The oldest received byte, 0 when none (never waits).
  virtual uint8_t receive_byte() = 0;
  virtual bool carrier_present() = 0;
  // Waits until all output has been sent.
  virtual void flush_output() = 0;
  virtual void close_port() = 0;

  // Not a line operation: the descriptor the door's idle wait may block on
  // until the caller sends something (-1 for none).
  virtual int readiness_fd() const { return -1; }
};

}  // namespace mox
